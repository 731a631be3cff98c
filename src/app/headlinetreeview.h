#pragma once

#include "headlines/headlinetree.h"

#include <QPointer>
#include <QTreeView>

class HeadlineTreeModel;

// TreeView1: the drop-down list of headlines. Shows a HeadlineTree and keeps the tree's
// Expanded flags and SelectedItem in step with what the user does, and the other way round.
class HeadlineTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit HeadlineTreeView(HeadlineTree *tree, QWidget *parent = nullptr);

    HeadlineTree *tree() const { return m_tree; }
    HeadlineTreeModel *headlineModel() const { return m_model; }
    QModelIndex indexOf(const TreeNode *node) const;

Q_SIGNALS:
    // A node was clicked with the left button.
    void NodeClick(TreeNode *node);
    // The tree was double-clicked with the left button, on a node or not.
    void DblClick();
    // A mouse button went down on the tree.
    void MouseDown(Qt::MouseButton button);
    // Enter on the tree: it opens the selected headline as a double-click does.
    void EnterPressed();
    // The menu key or Shift+F10: the menu opens at the current row (screen coordinates).
    void MenuRequested(const QPoint &at);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void connectTree();
    void followRebuild();
    void followExpansion(TreeNode *node);
    void expandEverything();
    void followSelection(TreeNode *node);

    QPointer<HeadlineTree> m_tree;
    HeadlineTreeModel *m_model;
    bool m_followWhenShown = false; // the tree changed while the list was closed
};
