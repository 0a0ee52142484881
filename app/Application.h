#pragma once

#include <QApplication>

namespace jss {

// The program's application object: no exception leaves an event handler; its message is
// shown in a "提示" box and the window stays open.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace jss
