#pragma once
// Base windows of the module. UI thread only.
//   TF_Global_Form5: the frame (tool bar strip at the top: Panel_ToolBar, Panel_TopToolBar,
//                    ToolBar1, Panel_Separator_1, Bevel_Panel), caption "<Inserir um Título>".
//   TF_Single_Form5: adds B_Sair "&Sair" (closes), Escape closes (PopupMenu3/Sair1), and Enter
//                    moves to the next control (grids: next column, wrapping; multi-line edits
//                    keep Enter). Every working window derives from it and puts its own
//                    controls into contentArea() and its buttons into ToolBar1 after B_Sair.
#include <QDialog>

#include <initializer_list>

class QToolBar;
class QToolButton;
class QWidget;
class QVBoxLayout;
class QMenu;
class QAction;

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QToolBar* ToolBar1 = nullptr;
    QWidget* Panel_ToolBar = nullptr;
    // The area under the tool bar that derived windows fill.
    QWidget* contentArea() const { return content_; }

protected:
    QWidget* content_ = nullptr;
};

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    // Adds a flat tool bar button after the existing ones (objectName, caption, hint).
    QToolButton* addToolButton(const QString& name, const QString& caption, const QString& hint);
    void addToolSeparator();
    // Moves tool bar buttons, in this order, in front of B_Sair: the left edge of the tool bar.
    void placeBeforeSair(std::initializer_list<QWidget*> buttons);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override; // Enter navigation (key preview)
    void keyPressEvent(QKeyEvent* event) override;

public Q_SLOTS:
    virtual void B_SairClick();
    void Sair1Click(); // clicks B_Sair: Escape closes the way "&Sair" does
};
