// Every message box and modal question of the station goes through this one
// interface. The windows use it; tests install scripted answers, so no test
// ever waits on a box and every text and button choice can be checked.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

class QWidget;

namespace tqv {

enum class QuestionIcon { None, Information, Warning, Critical };
enum class QuestionButtons { Ok, OkCancel };
enum class Answer { Ok, Cancel };

struct Question {
    QString title;
    QString text;
    QuestionIcon icon = QuestionIcon::None;
    QuestionButtons buttons = QuestionButtons::Ok;
};

class OperatorQuestions {
public:
    virtual ~OperatorQuestions() = default;
    // Shows the box and waits for the operator's answer.
    virtual Answer ask(QWidget* parent, const Question& q) = 0;
    // Shows the box (OK only) and returns at once: the station goes on while
    // it is open, and it goes away when the operator presses OK.
    virtual void inform(QWidget* parent, const Question& q) = 0;
};

// The real boxes, centred on the parent: ask() is modal to the parent's
// window, inform() is not modal at all.
class MessageBoxQuestions final : public OperatorQuestions {
public:
    Answer ask(QWidget* parent, const Question& q) override;
    void inform(QWidget* parent, const Question& q) override;
};

// Records every box; questions are answered from a queue (Ok when the queue
// is empty).
class ScriptedQuestions final : public OperatorQuestions {
public:
    Answer ask(QWidget* parent, const Question& q) override;
    void inform(QWidget* parent, const Question& q) override;
    std::vector<Question> asked;
    std::deque<Answer> answers;
    std::vector<Question> informed;
};

// The station-wide instance; defaults to MessageBoxQuestions.
OperatorQuestions& operator_questions();
// Installs another instance (not owned); nullptr restores the default.
void set_operator_questions(OperatorQuestions* q);

// Shorthands used by the windows.
Answer ask_operator(QWidget* parent, const QString& title, const QString& text, QuestionIcon icon = QuestionIcon::None,
                    QuestionButtons buttons = QuestionButtons::Ok);
void inform_operator(QWidget* parent, const QString& title, const QString& text,
                     QuestionIcon icon = QuestionIcon::None);

}  // namespace tqv
