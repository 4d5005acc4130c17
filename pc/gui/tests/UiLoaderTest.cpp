/*
 * Checks that uiLoader gives one shared QUiLoader, whichever thread asks first, and that this
 * loader builds widgets from a Designer form. The threaded test comes first because it is about
 * the calls that find no loader made yet.
 */
#include "gui/UiLoader.h"

#include <QApplication>
#include <QBuffer>
#include <QPushButton>
#include <QThread>
#include <QUiLoader>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(UiLoader, ConcurrentFirstCallsShareOneLoaderOfTheApplicationThread)
{
    constexpr int threadCount = 8;
    std::atomic<int> ready{0};
    std::vector<QUiLoader*> seen(threadCount, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            ++ready;
            // Holding the threads here until all eight have started makes their calls to uiLoader
            // overlap.
            while (ready < threadCount)
                std::this_thread::yield();
            seen[t] = uiLoader();
        });
    for (auto& t : threads)
        t.join();

    QUiLoader* loader = uiLoader();
    ASSERT_NE(loader, nullptr);
    for (QUiLoader* l : seen)
        EXPECT_EQ(l, loader);
    // A QObject belongs to the thread that created it unless it is moved, and one with a parent
    // cannot be moved, so a loader first made by a worker has to reach the application thread
    // without a parent.
    EXPECT_EQ(loader->thread(), qApp->thread());
    EXPECT_EQ(loader->parent(), nullptr);
}

TEST(UiLoader, LoadsADesignerForm)
{
    QByteArray form(R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Dialog</class>
 <widget class="QWidget" name="Dialog">
  <widget class="QPushButton" name="okButton">
   <property name="text"><string>OK</string></property>
  </widget>
 </widget>
</ui>)");
    QBuffer buffer(&form);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    std::unique_ptr<QWidget> widget(uiLoader()->load(&buffer));
    ASSERT_NE(widget, nullptr);
    auto* button = widget->findChild<QPushButton*>("okButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "OK");
}

} // namespace
