/*
 * Implements the question interface twice: MessageBoxQuestions builds real QMessageBox windows,
 * and ScriptedQuestions records each question and answers from a queue. operator_questions hands
 * out whichever one is installed, and ask_operator and inform_operator pack their arguments into a
 * Question and pass it on.
 */
#include "base/qt/operator_questions.h"

#include <QEvent>
#include <QMessageBox>

#include "base/qt/modal_dialog.h"

namespace tqv {

namespace {

void fill_box(QMessageBox& box, const Question& q)
{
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
        // Ok is the default button, so Enter confirms.
        box.setDefaultButton(QMessageBox::Ok);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
}

// Shows `box` once its owner window has been shown. A box that appeared
// before its window (an event of start-up) would end up behind it: the
// window manager stacks a dialog above its window only when the window was
// there first.
class ShowAfterOwner final : public QObject {
public:
    // The helper is a child of the box, so it is deleted together with the box.
    ShowAfterOwner(QWidget* box, QWidget* owner) : QObject(box), box_(box) { owner->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // Only the owner's first Show is needed, so the filter takes itself off there.
            watched->removeEventFilter(this);
            // Queued, so the box is shown after the owner's own show has finished.
            QMetaObject::invokeMethod(box_, &QWidget::show, Qt::QueuedConnection);
        }
        // Returning false lets the owner handle its Show as usual.
        return false;
    }

private:
    QWidget* box_;
};

}  // namespace

Answer MessageBoxQuestions::ask(QWidget* parent, const Question& q)
{
    QMessageBox box(parent);
    fill_box(box, q);
    // Any other result, the close box or Escape included, counts as Cancel.
    return exec_window_modal(box) == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

void MessageBoxQuestions::inform(QWidget* parent, const Question& q)
{
    // On the heap and deleted when closed, because the box stays open after this call returns.
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Whatever buttons the caller asked for, an information box gets only OK.
    fill_box(*box, Question{q.title, q.text, q.icon, QuestionButtons::Ok});
    box->setWindowModality(Qt::NonModal);
    QWidget* owner = parent ? parent->window() : nullptr;
    // With no parent, or an owner already shown, the box shows at once.
    if (owner && !owner->isVisible())
        new ShowAfterOwner(box, owner);
    else
        box->show();
}

Answer ScriptedQuestions::ask(QWidget*, const Question& q)
{
    asked.push_back(q);
    // A test that queues nothing gets Ok for every question.
    if (answers.empty())
        return Answer::Ok;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedQuestions::inform(QWidget*, const Question& q)
{
    informed.push_back(q);
}

namespace {
OperatorQuestions* installed = nullptr;
}

OperatorQuestions& operator_questions()
{
    // Built on first use, and used whenever nothing is installed.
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

void inform_operator(QWidget* parent, const QString& title, const QString& text, QuestionIcon icon)
{
    operator_questions().inform(parent, Question{title, text, icon, QuestionButtons::Ok});
}

}  // namespace tqv
