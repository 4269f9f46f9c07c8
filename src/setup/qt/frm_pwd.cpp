/*
 * Runs the password-change dialog. The OK button is enabled only while the old-password field
 * matches the stored password, and the configuration file is read again on each change of that
 * field. OK becomes the Enter default only once both new-password fields are filled as well. On
 * OK, the two new entries must be equal, and an empty password needs a further confirmation. Only
 * then is the salted store form written and the dialog accepted. Cancel rejects without writing
 * anything.
 */
#include "setup/qt/frm_pwd.h"
#include "base/qt/modal_dialog.h"
#include "base/qt/window_style.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "base/ini_keys.h"
#include "base/password.h"
#include "base/product.h"
#include "base/qt/operator_questions.h"
#include "setup/qt/enter_key.h"

namespace tqv {

frmpwd::frmpwd(IniFile& ini, QWidget* parent) : QDialog(parent, kFixedDialogFlags), ini_(ini)
{
    setObjectName(QStringLiteral("frmpwd"));
    setWindowTitle(QStringLiteral("Setup Password"));
    setModal(true);

    auto* frame = new QGroupBox(QStringLiteral("Change password"), this);
    frame->setStyleSheet(QStringLiteral("QGroupBox::title { color: rgb(255, 0, 0); }"));
    auto* form = new QFormLayout(frame);
    oldpasswd_ = password_field("oldpasswd");
    newpasswd_ = password_field("newpasswd");
    newpasswd2_ = password_field("newpasswd2");
    form->addRow(QStringLiteral("Enter old password"), oldpasswd_);
    form->addRow(QStringLiteral("Enter new password"), newpasswd_);
    form->addRow(QStringLiteral("Confirm new password"), newpasswd2_);

    CmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    CmdOK_->setObjectName(QStringLiteral("CmdOK"));
    // OK stays disabled until a change of the old-password field finds a match.
    CmdOK_->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CmdCancel"));
    // Enter in a field must not press OK before the new password has been
    // typed twice: update_default_button decides when OK is the default.
    no_automatic_default_button(*this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdOK_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // textChanged, not textEdited: OK follows every change of the field.
    connect(oldpasswd_, &QLineEdit::textChanged, this, &frmpwd::old_password_changed);
    connect(newpasswd_, &QLineEdit::textChanged, this, &frmpwd::update_default_button);
    connect(newpasswd2_, &QLineEdit::textChanged, this, &frmpwd::update_default_button);
    connect(CmdOK_, &QPushButton::clicked, this, &frmpwd::ok_clicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* frmpwd::password_field(const char* name)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(name));
    // Password echo mode hides the typed characters in all three fields.
    field->setEchoMode(QLineEdit::Password);
    field->setMinimumWidth(180);
    return field;
}

void frmpwd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the screen rather than on the main window, unless the
    // alarm window would hide it there.
    if (QScreen* s = screen()) {
        // frameGeometry includes the window frame, so the whole window is centred, not only its
        // contents.
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(clear_of_windows_on_top(*this, r).topLeft());
    }
}

// Enter on a focused button presses that button. Any other key, including Enter in a field, goes
// to QDialog, where Enter presses the default button if there is one.
void frmpwd::keyPressEvent(QKeyEvent* event)
{
    // In a field, Enter presses the default button, which OK is only when it
    // may store.
    if (!press_focused_button_on_enter(*this, event))
        QDialog::keyPressEvent(event);
}

void frmpwd::old_password_changed(const QString& typed)
{
    // The stored form is read fresh on each change, so a password written since the window opened
    // is the one compared.
    CmdOK_->setEnabled(password_matches(ini_.read(key::kPasswd), typed.toStdString()));
    update_default_button();
}

void frmpwd::update_default_button()
{
    // OK is the default only while it is enabled and both new fields have text, so Enter cannot
    // store a password typed only once.
    CmdOK_->setDefault(CmdOK_->isEnabled() && !newpasswd_->text().isEmpty() && !newpasswd2_->text().isEmpty());
}

bool frmpwd::empty_password_confirmed()
{
    // True only when the operator answers Ok; Cancel or closing the box keeps the dialog open
    // without writing.
    return ask_operator(this, QString::fromLatin1(kAppTitle),
                        QStringLiteral("The new password is empty: anyone can then stop logging. "
                                       "Store an empty password?"),
                        QuestionIcon::Warning, QuestionButtons::OkCancel) == Answer::Ok;
}

void frmpwd::ok_clicked()
{
    // When the two entries differ, a message is shown and the dialog stays open with nothing
    // written.
    if (newpasswd_->text() != newpasswd2_->text()) {
        ask_operator(this, QString::fromLatin1(kAppTitle),
                     QStringLiteral("New password inputs different !! \r\nPlease enter password again ! "),
                     QuestionIcon::Critical);
        return;
    }
    if (newpasswd_->text().isEmpty() && !empty_password_confirmed())
        return;
    // The ini value is written before accept, so the caller sees the new stored form once the
    // dialog returns.
    ini_.write(key::kPasswd, password_store_form(newpasswd_->text().toStdString()));
    accept();
}

}  // namespace tqv
