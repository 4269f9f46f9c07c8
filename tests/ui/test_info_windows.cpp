// The About, software info and path-select windows, driven offscreen by
// control name.
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "setup/browse_path.h"
#include "setup/qt/frm_browse.h"
#include "setup/qt/frm_log.h"
#include "setup/qt/frm_splash.h"

using namespace tqv;

namespace {

// Returns a "<missing name>" marker instead of failing, so a missing label shows up in the
// QCOMPARE message next to the expected text.
QString label_text(QWidget* w, const char* name)
{
    auto* l = w->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// Chooses a directory in the tree the way a click does.
void choose_directory(frmbrowse& w, const QString& dir)
{
    auto* tree = w.findChild<QTreeView*>(QStringLiteral("dirList"));
    QVERIFY(tree);
    // The tree's model is expected to be a QFileSystemModel; its index(path) is valid only for a
    // path the model can reach.
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    QVERIFY(model);
    const QModelIndex index = model->index(dir);
    QVERIFY2(index.isValid(), qPrintable(dir));
    // Setting the current index stands in for a click on the tree.
    tree->setCurrentIndex(index);
}

}  // namespace

class TestInfoWindows : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function. It empties the shared browse_path so that no choice carries
    // over, and tests that need an earlier choice assign one themselves.
    void init() { browse_path().clear(); }

    void about_window_texts()
    {
        frmSplash w;
        QCOMPARE(w.windowTitle(), QStringLiteral("About"));
        QCOMPARE(label_text(&w, "lblProductName"), QStringLiteral("Varnel / Vrin Data Logger"));
        QCOMPARE(label_text(&w, "lblVersion"), QStringLiteral("Version 3.16_6DOZ     27/07/2026"));
        QVERIFY(!label_text(&w, "lbllogo").isEmpty());
        auto* product = w.findChild<QLabel*>(QStringLiteral("lblProductName"));
        // The product name is drawn in dark red (192, 0, 0), bold, at 24 points.
        QCOMPARE(product->palette().color(QPalette::WindowText), QColor(192, 0, 0));
        QCOMPARE(product->font().pointSizeF(), 24.0);
        QVERIFY(product->font().bold());
    }

    // Keys that produce a character, plus Space, Return, Escape and Backspace, close the window.
    // Arrows, function keys and lone modifier presses leave it open.
    void about_window_closes_on_character_keys_only_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier) << true;
        QTest::newRow("digit") << int(Qt::Key_7) << int(Qt::NoModifier) << true;
        QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
        QTest::newRow("enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << true;
        QTest::newRow("arrow left") << int(Qt::Key_Left) << int(Qt::NoModifier) << false;
        QTest::newRow("arrow down") << int(Qt::Key_Down) << int(Qt::NoModifier) << false;
        QTest::newRow("F1") << int(Qt::Key_F1) << int(Qt::NoModifier) << false;
        QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier) << false;
        QTest::newRow("shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << false;
        QTest::newRow("control alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << false;
        QTest::newRow("alt alone") << int(Qt::Key_Alt) << int(Qt::AltModifier) << false;
    }

    void about_window_closes_on_character_keys_only()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        frmSplash w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The int columns are cast back to the Qt key and modifier types. Every closing key must
        // accept the dialog, Escape included.
        QTest::keyClick(&w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.isVisible(), !closes);
        if (closes)
            QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void about_window_closes_on_a_click_data()
    {
        QTest::addColumn<QString>("target");
        // A click on the frame and a click on a label lying on it both close the window.
        QTest::newRow("frame") << QStringLiteral("Frame1");
        QTest::newRow("label on the frame") << QStringLiteral("lblVersion");
    }

    void about_window_closes_on_a_click()
    {
        QFETCH(QString, target);
        frmSplash w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* widget = w.findChild<QWidget*>(target);
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    void software_info_window()
    {
        Frmlog w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Software info "));
        QCOMPARE(label_text(&w, "Lbllogtype"), QStringLiteral("four systems"));
        QCOMPARE(label_text(&w, "Lblversion"), QStringLiteral("Version 3.16_6DOZ "));
        QCOMPARE(label_text(&w, "Lbldate"), QStringLiteral("27/07/2026"));
        QVERIFY(!label_text(&w, "Lbldev").isEmpty());
        QVERIFY(!label_text(&w, "Lblprog").isEmpty());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The dialog closes through its "ok" button.
        auto* ok = w.findChild<QPushButton*>(QStringLiteral("Cmd_ok"));
        QCOMPARE(ok->text(), QStringLiteral("ok"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    void browse_result_has_one_trailing_slash_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("result");
        // One '/' is appended unless the path already ends in one: "/" stays "/", and blanks
        // inside a name are kept.
        QTest::newRow("directory") << QStringLiteral("/data/Logs") << QStringLiteral("/data/Logs/");
        QTest::newRow("root stays") << QStringLiteral("/") << QStringLiteral("/");
        QTest::newRow("already ends in slash") << QStringLiteral("/data/") << QStringLiteral("/data/");
        QTest::newRow("blank in name") << QStringLiteral("/data/my logs") << QStringLiteral("/data/my logs/");
    }

    void browse_result_has_one_trailing_slash()
    {
        QFETCH(QString, directory);
        QFETCH(QString, result);
        // browse_result is called without a window and returns a std::string.
        QCOMPARE(QString::fromStdString(frmbrowse::browse_result(directory)), result);
    }

    void ok_takes_the_chosen_directory_data()
    {
        QTest::addColumn<bool>("root");
        QTest::newRow("a directory") << false;
        QTest::newRow("the root") << true;
    }

    void ok_takes_the_chosen_directory()
    {
        QFETCH(bool, root);
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("Logs")));
        // The root row checks that "/" is stored as "/" and not as "//". Logs is removed with the
        // temporary directory at the end of the test.
        const QString chosen = root ? QStringLiteral("/") : tmp.filePath(QStringLiteral("Logs"));

        frmbrowse w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Path select"));
        w.show();
        choose_directory(w, chosen);
        auto* ok = w.findChild<QPushButton*>(QStringLiteral("Ok"));
        QCOMPARE(ok->text(), QStringLiteral("Ok"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        // The stored path is the chosen directory with one trailing '/'.
        QCOMPARE(QString::fromStdString(browse_path()), root ? QStringLiteral("/") : chosen + QLatin1Char('/'));
    }

    void closing_without_ok_keeps_the_previous_choice_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("first use") << QString();
        QTest::newRow("earlier choice") << QStringLiteral("/earlier/choice/");
    }

    void closing_without_ok_keeps_the_previous_choice()
    {
        QFETCH(QString, before);
        // The "first use" row starts from an empty path, which must stay empty after closing.
        browse_path() = before.toStdString();
        QTemporaryDir tmp;
        frmbrowse w;
        w.show();
        // Choosing a directory alone does not store it; only Ok does.
        choose_directory(w, tmp.path());
        w.close();
        QCOMPARE(QString::fromStdString(browse_path()), before);
    }

    // Enter in the tree or the drive list takes the directory shown, as Ok
    // does; Escape there leaves the previous choice.
    void keys_in_the_path_select_window_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("Return in the tree") << QStringLiteral("dirList") << int(Qt::Key_Return) << true;
        QTest::newRow("Enter in the drive list") << QStringLiteral("drvList") << int(Qt::Key_Enter) << true;
        QTest::newRow("Escape in the tree") << QStringLiteral("dirList") << int(Qt::Key_Escape) << false;
        QTest::newRow("Escape in the drive list") << QStringLiteral("drvList") << int(Qt::Key_Escape) << false;
    }

    void keys_in_the_path_select_window()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(bool, chosen);
        browse_path() = "/earlier/choice/";
        QTemporaryDir tmp;
        frmbrowse w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        choose_directory(w, tmp.path());
        auto* input = w.findChild<QWidget*>(control);
        input->setFocus();
        // The key goes to the control that holds the focus.
        QTest::keyClick(input, static_cast<Qt::Key>(key));
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), chosen ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // An accepted key stores the cleaned temporary path plus '/', while Escape rejects the
        // dialog and keeps the earlier choice.
        QCOMPARE(QString::fromStdString(browse_path()),
                 chosen ? QDir::cleanPath(tmp.path()) + QLatin1Char('/') : QStringLiteral("/earlier/choice/"));
    }

    void opens_at_the_previous_choice()
    {
        QTemporaryDir tmp;
        // The previous choice is stored with its trailing '/', the form browse_result gives.
        browse_path() = (tmp.path() + QLatin1Char('/')).toStdString();
        frmbrowse w;
        // The tree opens at that path without the trailing '/'. The drive list selects an entry
        // that is a prefix of the path, such as "/".
        QCOMPARE(w.chosen_directory(), QDir::cleanPath(tmp.path()));
        auto* drives = w.findChild<QComboBox*>(QStringLiteral("drvList"));
        QVERIFY(drives);
        QVERIFY(drives->currentIndex() >= 0);
        QVERIFY(tmp.path().startsWith(drives->currentText()));
    }

    void choosing_a_drive_moves_the_tree_there()
    {
        frmbrowse w;
        w.show();
        auto* drives = w.findChild<QComboBox*>(QStringLiteral("drvList"));
        const int root = drives->findText(QStringLiteral("/"));
        QVERIFY(root >= 0);
        drives->setCurrentIndex(root);
        // A programmatic setCurrentIndex does not emit activated, so the test emits it by hand, as
        // a user's choice would.
        emit drives->activated(root);
        QCOMPARE(w.chosen_directory(), QStringLiteral("/"));
    }
};

// Creates the application and runs each slot, including the rows of every _data slot.
QTEST_MAIN(TestInfoWindows)
#include "test_info_windows.moc"
