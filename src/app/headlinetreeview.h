#pragma once

#include "headlines/headlinetree.h"

#include <QPointer>
#include <QTreeView>
#include <vector>

class HeadlineTreeModel;

// TreeView1: the drop-down list of headlines. Shows a HeadlineTree and keeps the tree's
// Expanded flags and SelectedItem in step with what the user does, and the other way round.
//
// It can show a search's matches alone (showMatches): then every node shown is open, and what
// the user opens or closes there stays in the view; the tree keeps its own Expanded flags for
// when the search ends. The selection still follows the user, since it is what Enter opens.
class HeadlineTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit HeadlineTreeView(HeadlineTree *tree, QWidget *parent = nullptr);

    HeadlineTree *tree() const { return m_tree; }
    HeadlineTreeModel *headlineModel() const { return m_model; }
    QModelIndex indexOf(const TreeNode *node) const;

    // Shows only these headlines and their categories, the first selected unless the selected
    // headline is among them; nullptr shows the whole tree again, the selected headline in
    // sight.
    void showMatches(const std::vector<TreeNode *> *matches);
    bool showsMatches() const;
    // While a search is open, Esc on the list ends it.
    void setSearchOpen(bool open) { m_searchOpen = open; }
    // Opens the selected headline as Enter on the list does.
    void openSelected() { Q_EMIT EnterPressed(); }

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
    // A printable key the list has no use for, or Ctrl+F (empty text): the user looks for a
    // headline.
    void SearchTyped(const QString &text);
    // Esc on the list while a search is open.
    void SearchCancelled();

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
    void followMatches();
    void expandShownParents(const QModelIndex &parent);
    void bringIntoSight(const TreeNode *node);
    bool handleSearchKey(QKeyEvent *event);

    QPointer<HeadlineTree> m_tree;
    HeadlineTreeModel *m_model;
    bool m_followWhenShown = false; // the tree changed while the list was closed
    bool m_searchOpen = false;
};
