#pragma once

#include "desktop/platform/SpinEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QObject>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

// Types `text` over the spin edit's text, key by key, and commits it with Enter.
inline void TypeInto(SpinEdit* edit, const char* text)
{
    edit->Editor()->selectAll();
    QTest::keyClicks(edit->Editor(), QString::fromUtf8(text));
    QTest::keyClick(edit->Editor(), Qt::Key_Return);
}

// Thrown once a missing control has failed the test.
struct MissingControl : std::logic_error {
    using std::logic_error::logic_error;
};

// The control of `window` with the object name `name`: the dialogs keep their
// controls private, so the tests find them as Qt's own tests do. A control
// that is missing, named twice or of another type fails the test and stops
// it, so no test goes on with a null control.
template <class T> T* Control(QObject& window, const char* name)
{
    const QList<T*> found = window.findChildren<T*>(QString::fromLatin1(name));
    if (found.size() == 1)
        return found.front();
    const std::string message = window.objectName().toStdString() + " has " + std::to_string(found.size()) + " " +
                                T::staticMetaObject.className() + " named \"" + name + "\" (" +
                                std::to_string(window.findChildren<QObject*>(QString::fromLatin1(name)).size()) +
                                " objects of any type)";
    ADD_FAILURE() << message;
    throw MissingControl(message);
}

// Runs `act` on the modal dialog a button has opened. A missing control must
// not unwind through Qt's event loop: it has failed the test already, so the
// dialog is closed and the test goes on to its own checks.
inline void ActInDialog(const std::function<void()>& act)
{
    try {
        act();
    } catch (const MissingControl&) {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    }
}
