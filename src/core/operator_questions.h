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
    virtual Answer ask(QWidget* parent, const Question& q) = 0;
};

// The real boxes, modal, centred on the parent.
class MessageBoxQuestions final : public OperatorQuestions {
public:
    Answer ask(QWidget* parent, const Question& q) override;
};

// Records every question and answers from a queue (Ok when the queue is empty).
class ScriptedQuestions final : public OperatorQuestions {
public:
    Answer ask(QWidget* parent, const Question& q) override;
    std::vector<Question> asked;
    std::deque<Answer> answers;
};

// The station-wide instance; defaults to MessageBoxQuestions.
OperatorQuestions& operator_questions();
// Installs another instance (not owned); nullptr restores the default.
void set_operator_questions(OperatorQuestions* q);

// Shorthand used by the windows.
Answer ask_operator(QWidget* parent, const QString& title, const QString& text,
                    QuestionIcon icon = QuestionIcon::None, QuestionButtons buttons = QuestionButtons::Ok);

}  // namespace tqv
