#include "shell/C_Form5.h"

#include "platform/ui/Ui.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

QWidget* whiteStrip(QWidget* parent, const QString& name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
    return w;
}

bool isEnterKey(const QKeyEvent* e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    // Ctrl+Enter is a different character (line feed), as are Alt and Meta combinations.
    return !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isColumnHidden(const QAbstractItemView* view, int column)
{
    if (auto* table = qobject_cast<const QTableView*>(view))
        return table->isColumnHidden(column);
    if (auto* tree = qobject_cast<const QTreeView*>(view))
        return tree->isColumnHidden(column);
    return false;
}

// Moves the current cell one visible column to the right, from the last back to the first.
void moveToNextColumn(QAbstractItemView* view)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    const QModelIndex current = view->currentIndex();
    const QModelIndex parent = current.isValid() ? current.parent() : view->rootIndex();
    const int columns = model->columnCount(parent);
    const int row = current.isValid() ? current.row() : 0;
    if (columns == 0 || row >= model->rowCount(parent))
        return;
    int column = current.isValid() ? current.column() : -1;
    for (int step = 0; step < columns; ++step) {
        column = (column + 1) % columns;
        if (!isColumnHidden(view, column)) {
            view->setCurrentIndex(model->index(row, column, parent));
            return;
        }
    }
}

} // namespace

// ---- TF_Global_Form5 ----------------------------------------------------------------------

TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Global_Form5"));
    setWindowTitle(tr("<Inserir um Título>"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setSizeGripEnabled(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel_ToolBar = whiteStrip(this, QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    auto* bar = new QVBoxLayout(Panel_ToolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);

    QWidget* top = whiteStrip(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    top->setFixedHeight(5);
    bar->addWidget(top);

    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; spacing: 0px; }"));
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    QWidget* separator = whiteStrip(ToolBar1, QStringLiteral("Panel_Separator_1"));
    separator->setFixedSize(1, 26);
    ToolBar1->addWidget(separator);
    bar->addWidget(ToolBar1, 1);

    auto* bevel = new QFrame(Panel_ToolBar);
    bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bar->addWidget(bevel);

    outer->addWidget(Panel_ToolBar);

    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("contentArea"));
    outer->addWidget(content_, 1);
}

// ---- TF_Single_Form5 ----------------------------------------------------------------------

TF_Single_Form5::TF_Single_Form5(QWidget* parent)
    : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("TF_Single_Form5"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);

    B_Sair
        = addToolButton(QStringLiteral("B_Sair"), tr("&Sair"), tr("Fechar a tela"));
    QFont bold = B_Sair->font();
    bold.setBold(true);
    B_Sair->setFont(bold);
    QPalette navy = B_Sair->palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    B_Sair->setPalette(navy);
    connect(B_Sair, &QToolButton::clicked, this, [this] { ui::guard([this] { B_SairClick(); }); });

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(tr("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    addAction(Sair1); // the shortcut works while the menu is closed
    connect(Sair1, &QAction::triggered, this, [this] { ui::guard([this] { Sair1Click(); }); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { PopupMenu3->exec(mapToGlobal(pos)); });

    // Key preview: the form sees the keys of its controls before they do.
    qApp->installEventFilter(this);

    // Let pending window messages through before the window goes on.
    QCoreApplication::processEvents();
}

QToolButton* TF_Single_Form5::addToolButton(const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedSize(70, 26);
    button->setFocusPolicy(Qt::NoFocus); // tool bar buttons take no focus, so Enter skips them
    ToolBar1->addWidget(button);
    return button;
}

void TF_Single_Form5::addToolSeparator() { ToolBar1->addSeparator(); }

void TF_Single_Form5::B_SairClick() { close(); }

void TF_Single_Form5::Sair1Click() { B_Sair->click(); }

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return TF_Global_Form5::eventFilter(watched, event);
    auto* target = static_cast<QWidget*>(watched);
    if (target->window() != this)
        return TF_Global_Form5::eventFilter(watched, event);
    // A key that a control ignored travels on to its parents: it was handled at the control.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && focus != target && target->isAncestorOf(focus))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);

    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        // Reaches here only when a control kept Escape from the shortcut (an open cell editor).
        Sair1->trigger();
        return true;
    }
    if (!isEnterKey(key))
        return false;

    // Multi-line edits keep Enter for a new line; a focused push button is pressed by it.
    for (QWidget* w = target; w && w != this; w = w->parentWidget()) {
        if (qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
            return false;
    }
    if (qobject_cast<QPushButton*>(target))
        return false;

    // A grid (the view or its viewport): next column, and the grid still gets the key.
    // In a cell editor the grid's own editing handles Enter.
    for (QWidget* w = target; w && w != this; w = w->parentWidget()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            if (target == view || target == view->viewport())
                moveToNextColumn(view);
            return false;
        }
    }

    // Anything else: swallow the key and move on as Tab would.
    focusNextPrevChild(true);
    return true;
}

void TF_Single_Form5::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Sair1->trigger();
        event->accept();
        return;
    }
    if (isEnterKey(event)) {
        // No default-button behaviour: Enter belongs to the navigation above.
        event->ignore();
        return;
    }
    TF_Global_Form5::keyPressEvent(event);
}

void TF_Single_Form5::placeBeforeSair(std::initializer_list<QWidget*> buttons)
{
    const auto actionOf = [this](QWidget* w) -> QAction* {
        for (QAction* a : ToolBar1->actions())
            if (ToolBar1->widgetForAction(a) == w)
                return a;
        return nullptr;
    };
    QAction* exitAction = actionOf(B_Sair);
    for (QWidget* w : buttons) {
        QAction* a = actionOf(w);
        if (a && exitAction)
            ToolBar1->insertAction(exitAction, a);
    }
}
