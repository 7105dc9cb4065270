#pragma once
// Views of the help project's models: the topic list (ListTopics), the contents tree (Tree1),
// the index (ListKeywords), the glossary (ListGloss) and the alias list (ListAliases). A view
// holds no state of its own: its current row follows the model's selected row or node, and a
// row the user picks becomes the model's selected one.
#include <QIcon>
#include <QString>
#include <functional>

class AliasList;
class ContentsTree;
class EntryList;
class QTreeView;
class QWidget;
class TopicTable;

// The topic list: every column of the rows, the row's picture through `picture`, sorted on the
// heading clicked (ascending every time).
QTreeView* MakeTopicListView(QWidget* parent, TopicTable& topics, std::function<QIcon(int)> picture);
// The index or the glossary: the displayed text wide, the other columns hidden.
QTreeView* MakeEntryListView(QWidget* parent, const QString& name, EntryList& entries);
// The contents tree with its pictures (1 open book, 2 closed book, 3 page).
QTreeView* MakeContentsView(QWidget* parent, const QString& name, ContentsTree& contents);
// The alias list: map ID and target.
QTreeView* MakeAliasListView(QWidget* parent, AliasList& aliases);
// Sets column widths in twips; a width of 0 hides the column.
void SizeColumns(QTreeView* view, const QList<int>& twips);
// The contents pictures by number.
QIcon ContentsPicture(int image);
