// Test main of the workshop module: a widget application on the offscreen
// platform unless the run asks for another.
#include <QAbstractItemModel>
#include <QApplication>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Signal spies on the models' layout signals.
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    // Spies on the plan signals, which carry the machines' counts.
    qRegisterMetaType<QMap<QString, int>>();
    return RUN_ALL_TESTS();
}
