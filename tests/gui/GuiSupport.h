#pragma once

#include "platform/SpinEdit.h"

#include <QLineEdit>
#include <QTest>

// Types `text` over the spin edit's text, key by key, and commits it with Enter.
inline void TypeInto(SpinEdit* edit, const char* text)
{
    edit->Editor()->selectAll();
    QTest::keyClicks(edit->Editor(), QString::fromUtf8(text));
    QTest::keyClick(edit->Editor(), Qt::Key_Return);
}
