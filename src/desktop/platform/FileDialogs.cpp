/*
 * Runs the application's open and save dialogs, starting in the folder last used for pictures or
 * scripts and remembering the chosen file's folder under that kind's settings key. On save it can
 * also recall the suffix chosen last time; filters and suffixes are paired by their position in
 * the two lists.
 */
#include "desktop/platform/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {

QString FolderKey(FileFolder folder)
{
    // Every folder other than Scripts shares the pictures key.
    return folder == FileFolder::Scripts ? QStringLiteral("folders/scripts") : QStringLiteral("folders/pictures");
}

} // namespace

QString LastFolder(FileFolder folder)
{
    const QString remembered = QSettings().value(FolderKey(folder)).toString();
    // A folder removed since falls back to the home folder.
    return !remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered : QDir::homePath();
}

void RememberFolder(FileFolder folder, const QString& chosenFile)
{
    if (!chosenFile.isEmpty())
        QSettings().setValue(FolderKey(folder), QFileInfo(chosenFile).absolutePath());
}

QString RunFileDialog(QWidget* parent, const FileDialogSetup& setup)
{
    QFileDialog dialog(parent, setup.title, LastFolder(setup.folder));
    dialog.setNameFilters(setup.filters);
    // Brings the requested filter index into the range of the filter list.
    int selected = std::clamp(setup.selectedFilter, 0, static_cast<int>(setup.filters.size()) - 1);
    if (setup.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!setup.rememberedSuffixKey.isEmpty()) {
            // The remembered suffix is looked up among the suffixes, but its index must also name
            // a filter, since the two lists are paired by position.
            const int remembered =
                static_cast<int>(setup.suffixes.indexOf(QSettings().value(setup.rememberedSuffixKey).toString()));
            if (remembered >= 0 && remembered < setup.filters.size())
                selected = remembered;
        }
        dialog.setDefaultSuffix(setup.suffixes.value(selected));
        // Keeps the default suffix in step with the filter the user picks; a filter not found
        // gives -1, and value() then returns an empty suffix.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &setup](const QString& filter) {
            dialog.setDefaultSuffix(setup.suffixes.value(static_cast<int>(setup.filters.indexOf(filter))));
        });
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (selected >= 0)
        dialog.selectNameFilter(setup.filters.value(selected));
    // A cancelled dialog returns an empty path and changes no setting.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = dialog.selectedFiles().first();
    RememberFolder(setup.folder, path);
    if (setup.save && !setup.rememberedSuffixKey.isEmpty()) {
        // Stores the suffix of the filter chosen in the end, which may differ from the one
        // preselected.
        const int chosen = static_cast<int>(setup.filters.indexOf(dialog.selectedNameFilter()));
        if (chosen >= 0)
            QSettings().setValue(setup.rememberedSuffixKey, setup.suffixes.value(chosen));
    }
    return path;
}

QString WithSuffixIfNone(const QString& path, const QString& suffix)
{
    // For example, with suffix png, "photo" becomes "photo.png" while "photo.jpg" and a path
    // ending in a folder separator stay as they are.
    const QFileInfo file(path);
    if (file.fileName().isEmpty() || !file.suffix().isEmpty())
        return path;
    // "name." has an empty suffix too: it gets the suffix after its dot.
    return path.endsWith(QLatin1Char('.')) ? path + suffix : path + QLatin1Char('.') + suffix;
}
