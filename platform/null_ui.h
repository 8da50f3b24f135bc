#pragma once
// A Ui without a screen: every box is answered unseen (OK, and No to a
// question), and sounds, attention, modal windows and help do nothing. The
// command line and the fuzzers build on it and say how boxes are answered.
#include "platform/ui.h"

namespace nv {

class NullUi : public Ui {
public:
    MsgAnswer message(MsgKind, const QString &, MsgButtons buttons) override
    {
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
    void beep(int) override {}
    void restoreApp() override {}
    void bringToFront() override {}
    void flash() override {}
    bool isMinimized() const override { return false; }
    void minimizeApp() override {}
    int showModal(QObject *) override { return 0; }
    void help(int) override {}
};

} // namespace nv
