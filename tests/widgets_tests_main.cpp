#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // The workbench records every run under XDG_DATA_HOME: the windows made by
    // the tests record into a folder of their own, removed at the end.
    QTemporaryDir data;
    if (data.isValid())
        setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
