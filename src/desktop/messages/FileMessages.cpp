/*
 * Passes the engine's file wordings the current interface language at each call and returns the
 * text as a QString.
 */
#include "desktop/messages/FileMessages.h"

#include "desktop/messages/InterfaceLanguage.h"
#include "engine/io/FileWording.h"

QString FileReasonText(const FileReason& reason)
{
    return QString::fromStdString(::FileReasonText(reason, InterfaceLanguage()));
}

QString FileErrorMessage(const PictureFileError& error)
{
    return QString::fromStdString(FileErrorText(error, InterfaceLanguage()));
}
