#include "desktop/app/Language.h"
#include "desktop/messages/MemoryMessages.h"
#include "desktop/app/MainWindow.h"
#include "engine/core/BigArray.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <csignal>
#include <exception>
#include <new>

namespace {
// No exception may cross Qt's event loop unhandled: show it and go on.
class WorkbenchApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc& error) {
            // Commands report their own lack of memory; this is what a window
            // could not get.
            QMessageBox::critical(activeWindow(), QStringLiteral("DIP Workbench"),
                                  OutOfMemoryText(MemoryShortage::Of(error)));
        } catch (const std::exception& error) {
            QMessageBox::critical(activeWindow(), QStringLiteral("DIP Workbench"), QString::fromUtf8(error.what()));
        }
        return false;
    }
};
} // namespace

int main(int argc, char** argv)
{
    // A save beyond a file-size limit must fail with a message, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    PrepareHeapForPictures();
    WorkbenchApplication application(argc, argv);
    // Where QSettings keeps the chosen language.
    QCoreApplication::setOrganizationName(QStringLiteral("dipwb"));
    QCoreApplication::setApplicationName(QStringLiteral("dipwb"));
    ApplyLanguage(SavedLanguage());
    MainWindow Form1;
    if (const QScreen* screen = Form1.screen())
        Form1.move(screen->availableGeometry().center() - Form1.frameGeometry().center());
    Form1.show();
    // A picture named on the command line (a file manager's "open with")
    // is opened as a dropped file is, once the window is up. The workbench
    // holds one picture: the first one named.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) {
        const QString path = QFileInfo(arguments[1]).absoluteFilePath();
        QTimer::singleShot(0, &Form1, [&Form1, path] { Form1.OpenPictureFile(path); });
    }
    return application.exec();
}
