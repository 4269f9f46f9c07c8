// The headline of an evaluator parameter page: which kind of system the
// evaluator's ID code names, and the colour it is shown in. The code is
// compared as exact text, so "05k02" is not "05K02".
#pragma once

#include <string_view>

namespace tqv {

struct EvaluatorKind {
    const char* headline;
    int red;
    int green;
    int blue;
};

EvaluatorKind evaluator_kind(std::string_view idcode);

}  // namespace tqv
