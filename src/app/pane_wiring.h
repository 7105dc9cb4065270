#pragma once
// The window's side of its panes: each function builds a pane into the main window and connects
// it to the window's commands, menus and drags. The panes themselves know only their roles
// (document/pane_host.h).
#include <functional>
#include <initializer_list>

class ContentsPane;
class FilePane;
class FormFTP;
class KeywordPanes;
class LinksPanel;
class MainForm;
class OutlinePane;
class PagePropertiesPanel;
class QTreeWidget;
class QWidget;
class TreePaneController;
enum class CommandId;

// The file pane: into host (the window's Picture2), its list into central.
FilePane* CreateFilePane(MainForm& m, QWidget* host, QWidget* central);
// The links panel (in place, its results in list) and the Tools menu item "&Check for Broken Links".
LinksPanel* InstallLinksPanel(MainForm& m, QWidget* place, QTreeWidget* list);
// The publishing window, into place: the window's Publish view.
FormFTP* CreateFormFTP(MainForm& form, QWidget* place);
// The contents pane, with its panel, pop-up commands and drags.
ContentsPane* InstallContentsPane(MainForm& m, OutlinePane& outline);
// The index and glossary panes, with their pop-up commands and drags.
KeywordPanes* InstallKeywordPanes(MainForm& m, PagePropertiesPanel& properties);
// A tree pane's pop-up menu of `commands` (named `menuName`; `beforePopup` runs first) and the
// drags of its nodes onto the page and within the tree.
void InstallTreePaneSide(MainForm& m, TreePaneController& tree, const char* menuName,
                         std::initializer_list<CommandId> commands, std::function<void()> beforePopup = {});
// The Page Properties panel, into place: the window's PictureProperties.
PagePropertiesPanel* InstallPagePropertiesPanel(MainForm& m, QWidget* place);
// The printed-document outline pane, into its panel host, with its pop-up commands and drags.
OutlinePane* InstallOutlinePane(MainForm& m, QWidget* host);
