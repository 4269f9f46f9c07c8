/*
 * Routes the station's questions either to a modal QMessageBox or to an installed substitute.
 * operator_questions returns the installed object when one is set and the built-in box otherwise;
 * ask_operator packs its arguments into a Question and forwards it there.
 */
#include "core/operator_questions.h"

#include <QMessageBox>

namespace tqv {

Answer MessageBoxQuestions::ask(QWidget* parent, const Question& q)
{
    QMessageBox box(parent);
    box.setWindowTitle(q.title);
    box.setText(q.text);
    switch (q.icon) {
    case QuestionIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case QuestionIcon::Information: box.setIcon(QMessageBox::Information); break;
    case QuestionIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case QuestionIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    if (q.buttons == QuestionButtons::OkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // Any result other than Ok is reported as Cancel.
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

Answer ScriptedQuestions::ask(QWidget*, const Question& q)
{
    asked.push_back(q);
    // An empty queue answers Ok, so a test scripts only the answers that must differ.
    if (answers.empty())
        return Answer::Ok;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

namespace {
// Not owned: the caller keeps the object alive for as long as it stays installed.
OperatorQuestions* installed = nullptr;
}

OperatorQuestions& operator_questions()
{
    // The default is a function-local static, built on the first call that needs it.
    static MessageBoxQuestions real;
    return installed ? *installed : real;
}

void set_operator_questions(OperatorQuestions* q)
{
    installed = q;
}

Answer ask_operator(QWidget* parent, const QString& title, const QString& text, QuestionIcon icon,
                    QuestionButtons buttons)
{
    return operator_questions().ask(parent, Question{title, text, icon, buttons});
}

}  // namespace tqv
