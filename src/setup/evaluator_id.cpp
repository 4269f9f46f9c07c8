/*
 * Maps an evaluator ID code to the headline and RGB colour of its parameter page, by exact text
 * match against a fixed table.
 */
#include "setup/evaluator_id.h"

#include <array>
#include <utility>

namespace tqv {

EvaluatorKind evaluator_kind(std::string_view idcode)
{
    static constexpr std::array<std::pair<std::string_view, EvaluatorKind>, 6> table{{
        {"05K01", {"Ostervane TQV System connected", 0, 128, 0}},
        {"05K02", {"Ostervane TQV CAN System connected", 0, 128, 0}},
        {"05K03", {"Ostervane TQV RMU connected", 0, 128, 0}},
        {"02T01", {"Kovrin TQV System connected", 255, 0, 0}},
        {"02T02", {"Kovrin TQV CAN System connected", 255, 0, 0}},
        {"02T03", {"Kovrin TQV RMU connected", 255, 0, 0}},
    }};
    for (const auto& [code, kind] : table)
        if (code == idcode)
            return kind;
    // Any code not in the table, including an empty one, gets the unknown headline in blue (0, 0,
    // 255).
    return {"Unknown System connected", 0, 0, 255};
}

}  // namespace tqv
