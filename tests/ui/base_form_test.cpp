// The base window: its frame, Escape closing it and the Enter navigation.
#include "shell/C_Form5.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A derived window as the module's windows build them: controls in the content area.
class SampleForm : public TF_Single_Form5 {
public:
    // Controls go in the order the Enter navigation is checked against: first, spin, combo, check,
    // grid, then the two multi-line edits and last.
    SampleForm()
    {
        auto* layout = new QVBoxLayout(contentArea());
        first = new QLineEdit;
        first->setObjectName(QStringLiteral("first"));
        spin = new QSpinBox;
        combo = new QComboBox;
        // Editable, so a Return that reached it would insert the typed text as an item; the
        // navigation test checks count() stays zero.
        combo->setEditable(true);
        check = new QCheckBox(QStringLiteral("marcar"));
        grid = new QTableView;
        // Three rows by four columns make column 3 the wrap point in the grid tests.
        model.setRowCount(3);
        model.setColumnCount(4);
        grid->setModel(&model);
        plain = new QPlainTextEdit;
        rich = new QTextEdit;
        last = new QLineEdit;
        for (QWidget* w :
            std::initializer_list<QWidget*> { first, spin, combo, check, grid, plain, rich, last })
            layout->addWidget(w);
        // Added by the derived window after the base frame exists, which lets the frame test check
        // that derived buttons follow B_Sair.
        extra = addToolButton(QStringLiteral("b_Extra"), QStringLiteral("&Extra"), QStringLiteral("Outro"));
    }
    QLineEdit* first;
    QSpinBox* spin;
    QComboBox* combo;
    QCheckBox* check;
    QTableView* grid;
    QPlainTextEdit* plain;
    QTextEdit* rich;
    QLineEdit* last;
    QToolButton* extra;
    QStandardItemModel model;
    int sairClicks = 0;
    // Counts calls so the Escape tests can tell the close handler ran exactly once; the base
    // implementation still runs and closes the window.
    void B_SairClick() override
    {
        ++sairClicks;
        TF_Single_Form5::B_SairClick();
    }
};

void showAndActivate(QWidget& w)
{
    // Focus and key-routing checks need an active window. A failed QVERIFY here records the
    // failure but returns only from this helper, so the calling test carries on.
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace

class BaseFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks the object names, texts and sizes of the inherited frame that other windows look up.
    void frameCarriesTheNamesOtherWindowsUse()
    {
        TF_Global_Form5 global;
        QCOMPARE(global.windowTitle(), QStringLiteral("<Inserir um Título>"));

        SampleForm form;
        QCOMPARE(form.Panel_ToolBar->height(), 37);
        QVERIFY(form.findChild<QToolBar*>(QStringLiteral("ToolBar1")));
        for (const char* name : { "Panel_TopToolBar", "Panel_Separator_1", "Bevel_Panel" })
            QVERIFY2(form.findChild<QWidget*>(QString::fromLatin1(name)), name);
        QCOMPARE(form.B_Sair->objectName(), QStringLiteral("B_Sair"));
        QCOMPARE(form.B_Sair->text(), QStringLiteral("&Sair"));
        QCOMPARE(form.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
        QCOMPARE(form.Sair1->text(), QStringLiteral("&Sair"));
        QCOMPARE(form.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
        // Escape reaches closing through Sair1's shortcut; the popup menu must hold that one
        // action and nothing else.
        QCOMPARE(form.PopupMenu3->actions(), QList<QAction*> { form.Sair1 });

        // Derived buttons come after B_Sair on the tool bar.
        QList<QWidget*> order;
        // widgetForAction maps each tool-bar action back to its widget, so the order can be
        // compared by widget.
        for (QAction* a : form.ToolBar1->actions())
            order << form.ToolBar1->widgetForAction(a);
        QVERIFY(order.indexOf(form.B_Sair) >= 0);
        QVERIFY(order.indexOf(form.extra) > order.indexOf(form.B_Sair));
    }

    // Each row pairs a control with the one expected to take focus after Return, following the
    // layout order.
    void enterMovesToTheNextControl_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("line edit") << "first"
                                   << "spin";
        QTest::newRow("spin box") << "spin"
                                  << "combo";
        QTest::newRow("editable combo") << "combo"
                                        << "check";
        QTest::newRow("check box") << "check"
                                   << "grid";
    }
    void enterMovesToTheNextControl()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        SampleForm form;
        // Only controls that appear in the data rows need an entry.
        const QHash<QString, QWidget*> named { { "first", form.first }, { "spin", form.spin },
            { "combo", form.combo }, { "check", form.check }, { "grid", form.grid } };
        showAndActivate(form);
        QWidget* start = named.value(from);
        start->setFocus();
        QTRY_VERIFY(start->hasFocus());
        // Records whether the key leaked into the first edit.
        QSignalSpy returned(form.first, &QLineEdit::returnPressed);
        QSignalSpy comboText(form.combo, &QComboBox::currentTextChanged);
        const bool wasChecked = form.check->isChecked();
        // Text in the editable combo means a Return reaching it would add an item, which the count
        // check below would catch.
        form.combo->setEditText(QStringLiteral("abc"));

        // Sends the key to whichever widget actually holds focus, the path a real key press takes.
        QWidget* receiver = QApplication::focusWidget();
        QTest::keyClick(receiver, Qt::Key_Return);

        // The failure message names the widget that ended up with focus.
        QTRY_VERIFY2(named.value(to)->hasFocus(), qPrintable(QApplication::focusWidget()->objectName()));
        QCOMPARE(returned.count(), 0); // the key never reached the edit
        QCOMPARE(form.combo->count(), 0); // nor the combo (it would have added the text)
        QCOMPARE(form.check->isChecked(), wasChecked);
        // Return is not treated as closing the window.
        QVERIFY(form.isVisible());
        Q_UNUSED(comboText);
    }

    void keypadEnterAndShiftEnterNavigateToo()
    {
        SampleForm form;
        showAndActivate(form);
        form.first->setFocus();
        // Keypad Enter arrives as Key_Enter with KeypadModifier, a different key from Return, so
        // it is checked along with Return while Shift is held.
        QTest::keyClick(form.first, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_VERIFY(form.spin->hasFocus());
        QTest::keyClick(form.spin, Qt::Key_Return, Qt::ShiftModifier);
        QTRY_VERIFY(form.combo->hasFocus());
    }

    // Columns: a column to hide (-1 for none), the column where the cursor starts, and where
    // Return should leave it on the same row.
    void enterInAGridMovesOneColumnRight_data()
    {
        QTest::addColumn<int>("hiddenColumn");
        QTest::addColumn<int>("startColumn");
        QTest::addColumn<int>("expectedColumn");
        QTest::newRow("first to second") << -1 << 0 << 1;
        QTest::newRow("middle") << -1 << 2 << 3;
        QTest::newRow("last wraps to first") << -1 << 3 << 0;
        // With column 2 hidden, Return on column 1 lands on 3; on the last column with column 0
        // hidden, the wrap lands on 1.
        QTest::newRow("hidden column skipped") << 2 << 1 << 3;
        QTest::newRow("wrap skips hidden first") << 0 << 3 << 1;
    }
    void enterInAGridMovesOneColumnRight()
    {
        QFETCH(int, hiddenColumn);
        QFETCH(int, startColumn);
        QFETCH(int, expectedColumn);
        SampleForm form;
        if (hiddenColumn >= 0)
            form.grid->setColumnHidden(hiddenColumn, true);
        showAndActivate(form);
        form.grid->setFocus();
        // Starting on row 1 lets the row check show the move goes along the row, not down it.
        form.grid->setCurrentIndex(form.model.index(1, startColumn));
        QSignalSpy activated(form.grid, &QAbstractItemView::activated);

        QTest::keyClick(form.grid, Qt::Key_Return);

        QCOMPARE(form.grid->currentIndex().row(), 1);
        QCOMPARE(form.grid->currentIndex().column(), expectedColumn);
        QVERIFY(form.grid->hasFocus()); // focus stays in the grid
        // Exactly one activated signal: the navigation moves the cursor but the view still handles
        // the key.
        QCOMPARE(activated.count(), 1); // the grid still received the key
        QVERIFY(form.isVisible());
    }

    // Multi-line editors keep Return as a newline and keep focus, unlike single-line controls.
    void multiLineEditsKeepEnter()
    {
        SampleForm form;
        showAndActivate(form);
        form.plain->setFocus();
        QTest::keyClicks(form.plain, QStringLiteral("linha1"));
        QTest::keyClick(form.plain, Qt::Key_Return);
        QTest::keyClicks(form.plain, QStringLiteral("linha2"));
        QCOMPARE(form.plain->toPlainText(), QStringLiteral("linha1\nlinha2"));
        QVERIFY(form.plain->hasFocus());

        form.rich->setFocus();
        QTest::keyClicks(form.rich, QStringLiteral("a"));
        QTest::keyClick(form.rich, Qt::Key_Return);
        QTest::keyClicks(form.rich, QStringLiteral("b"));
        QCOMPARE(form.rich->toPlainText(), QStringLiteral("a\nb"));
        QVERIFY(form.rich->hasFocus());
    }

    // Escape is tried from a plain edit, the grid, an open cell editor, a multi-line edit, and the
    // window with no child focused.
    void escapeClosesFromAnywhere_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("line edit") << "edit";
        QTest::newRow("grid") << "grid";
        QTest::newRow("open cell editor") << "cell editor";
        QTest::newRow("multi-line edit") << "plain";
        QTest::newRow("window itself") << "form";
    }
    void escapeClosesFromAnywhere()
    {
        QFETCH(QString, where);
        SampleForm form;
        showAndActivate(form);
        QWidget* target = &form;
        if (where == QLatin1String("edit"))
            target = form.last;
        else if (where == QLatin1String("grid"))
            target = form.grid;
        else if (where == QLatin1String("plain"))
            target = form.plain;
        else if (where == QLatin1String("cell editor")) {
            // Opens an editor on cell (0,0); the wait below confirms focus moved to that editor, a
            // child of the grid's viewport.
            form.grid->setFocus();
            form.grid->setCurrentIndex(form.model.index(0, 0));
            form.grid->edit(form.model.index(0, 0));
            QTRY_VERIFY(QApplication::focusWidget()
                && QApplication::focusWidget()->parentWidget() == form.grid->viewport());
            target = QApplication::focusWidget();
        }
        // The window itself receives the key without a focus change.
        if (target != &form) {
            target->setFocus();
            QTRY_VERIFY(target->hasFocus());
        }
        QTest::keyClick(target, Qt::Key_Escape);
        QTRY_VERIFY(!form.isVisible());
        // One click means Escape went through the Sair handler once and not also by a second
        // route.
        QCOMPARE(form.sairClicks, 1); // through Sair1 and B_Sair
    }

    // The key press is queued so it runs inside the modal event loop that exec() starts; sent
    // earlier, there would be nothing to end.
    void escapeEndsAModalRun()
    {
        SampleForm form;
        QTimer::singleShot(0, &form, [&] {
            QApplication::setActiveWindow(&form);
            form.first->setFocus();
            QTest::keyClick(form.first, Qt::Key_Escape);
        });
        // Reaching the next line is itself part of the check: a hang here means Escape did not
        // close the modal window.
        form.exec(); // returns: the window closed
        QCOMPARE(form.sairClicks, 1);
    }

    void sairButtonCloses()
    {
        SampleForm form;
        showAndActivate(form);
        form.B_Sair->click();
        // No wait: the click is expected to hide the window before it returns.
        QVERIFY(!form.isVisible());
    }

    // In a second top-level window Return must behave as Qt normally does (returnPressed fires,
    // focus stays), which shows the navigation is limited to the form.
    void keysOfOtherWindowsAreLeftAlone()
    {
        SampleForm form;
        showAndActivate(form);
        QWidget other;
        auto* layout = new QVBoxLayout(&other);
        auto* a = new QLineEdit;
        auto* b = new QLineEdit;
        layout->addWidget(a);
        layout->addWidget(b);
        showAndActivate(other);
        a->setFocus();
        QSignalSpy returned(a, &QLineEdit::returnPressed);
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(returned.count(), 1);
        QVERIFY(a->hasFocus());
        QVERIFY(form.isVisible());
    }
};

QTEST_MAIN(BaseFormTest)
#include "base_form_test.moc"
