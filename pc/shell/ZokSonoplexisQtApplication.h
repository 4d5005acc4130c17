#pragma once

#include <QApplication>

// The program's application object. It adds nothing to QApplication: the
// command line is read from the operating system instead of its arguments.
class ZokSonoplexisQtApplication : public QApplication
{
public:
    ZokSonoplexisQtApplication() : QApplication(argumentCount, nullptr) {}

private:
    // QApplication keeps a reference to the count for its whole life.
    static inline int argumentCount = 0;
};
