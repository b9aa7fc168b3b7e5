#include "desktop/app/Language.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {
// What the windows remember (the language, the dialogs' choices) starts
// afresh for every test, so no test sees another's choices.
class FreshSettings : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { QSettings().clear(); }
};
} // namespace

int main(int argc, char** argv)
{
    // The workbench records every run under XDG_DATA_HOME: the windows made by
    // the tests record into a folder of their own, removed at the end.
    QTemporaryDir data;
    if (data.isValid()) {
        setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
        // The chosen language is kept there too, away from the user's settings.
        setenv("XDG_CONFIG_HOME", data.path().toLocal8Bit().constData(), 1);
    }
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("dipwb-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("dipwb-tests"));
    // The windows are built in Chinese, their source language, unless a run
    // asks for English (the layout test runs once in each).
    if (qEnvironmentVariable("DIPWB_TEST_LANGUAGE") == QStringLiteral("en") && !ApplyLanguage(Language::English)) {
        std::fprintf(stderr, "the English translation cannot be loaded from %s\n", qPrintable(TranslationsFolder()));
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
    return RUN_ALL_TESTS();
}
