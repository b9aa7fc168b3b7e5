#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The folders the file dialogs start in: each kind of file remembers the
// folder of the last one chosen, in the settings, across runs.
enum class FileFolder { Pictures, Scripts };

QString LastFolder(FileFolder folder);
void RememberFolder(FileFolder folder, const QString& chosenFile);

// One file dialog: its filters ("名称 (*.a *.b)"), the one selected at first
// and, for a save dialog, the suffix each filter gives a name typed without
// one (the suffix follows the filter chosen).
struct FileDialogSetup {
    QString title;
    FileFolder folder = FileFolder::Pictures;
    QStringList filters;
    int selectedFilter = 0;
    bool save = false;
    QStringList suffixes;
    // The settings key under which a save dialog keeps the suffix last
    // chosen, so the next save offers the same kind; empty: not kept.
    QString rememberedSuffixKey;
};

// Runs the dialog modally; the chosen file's path (its folder remembered),
// or an empty string when the user cancels.
QString RunFileDialog(QWidget* parent, const FileDialogSetup& setup);

// A path that names no extension gets `suffix`: "lab" becomes "lab.dipwb".
QString WithSuffixIfNone(const QString& path, const QString& suffix);
