/*
 * Builds the first-start notice from the prepared per-user directory and the files copied into it.
 * It shows the notice to the operator and waits for it to be closed, then triggers the main
 * window's "setup" menu action.
 */
#include "app/first_start.h"

#include <QAction>

#include "app/mainfrm.h"
#include "app/user_workdir.h"
#include "base/debug_trace.h"
#include "base/product.h"
#include "base/qt/operator_questions.h"

namespace tqv {

QString first_start_text(const UserWorkdir& workdir)
{
    QString text = QStringLiteral("First start: the station works in the directory\r\n%1\r\n\r\n").arg(workdir.dir);
    // An empty copied list means no template files were found, so the text says the station starts
    // unconfigured instead of listing files.
    if (workdir.created.isEmpty())
        text += QStringLiteral("No configuration template was found; the station starts unconfigured.");
    else
        text += QStringLiteral("Copied there from the installed template:\r\n%1")
                    .arg(workdir.created.join(QStringLiteral("\r\n")));
    text += QStringLiteral("\r\n\r\nThe setup dialog opens now: enter the number of systems, their serial ports "
                           "and locations.");
    return text;
}

void guide_first_start(mainfrm& window, const UserWorkdir& workdir)
{
    debug_trace("first start in " + workdir.dir.toStdString() + ", opening the setup dialog");
    ask_operator(&window, QString::fromLatin1(kAppTitle), first_start_text(workdir), QuestionIcon::Information);
    window.menu_action("setup")->trigger();
}

}  // namespace tqv
