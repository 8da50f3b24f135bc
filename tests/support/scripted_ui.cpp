/*
 * Implements ScriptedUi's recording calls: each box and each modal window is recorded inside a
 * ModalScope, then answered by the test's hook when one is set, else from the queues the test
 * filled beforehand. clear empties the records, counters and queues so one instance can serve
 * several steps of a test.
 */
#include "scripted_ui.h"

#include <QObject>
#include <gtest/gtest.h>

nv::MsgAnswer ScriptedUi::message(nv::MsgKind kind, const QString &text, nv::MsgButtons buttons)
{
    const ModalScope open(*this);
    boxes.push_back(ShownBox{kind, text, buttons});
    if (onMessage)
        onMessage(boxes.back());
    // Only Yes/No boxes take an answer from the queue; other buttons get Ok and leave it
    // untouched.
    if (buttons != nv::MsgButtons::YesNo)
        return nv::MsgAnswer::Ok;
    if (answers.empty()) {
        // The test fails but still gets No, so the code under test can go on.
        ADD_FAILURE() << "question without a queued answer: " << text.toStdString();
        return nv::MsgAnswer::No;
    }
    const nv::MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
}

int ScriptedUi::showModal(QObject *window)
{
    const ModalScope open(*this);
    modalShown.push_back(window ? window->objectName() : QString());
    // While onModal is set, modalResults is not consumed.
    if (onModal)
        return onModal(window);
    if (modalResults.empty())
        return 0;
    const int r = modalResults.front();
    modalResults.pop_front();
    return r;
}

std::vector<QString> ScriptedUi::texts() const
{
    std::vector<QString> out;
    out.reserve(boxes.size());
    for (const ShownBox &b : boxes)
        out.push_back(b.text);
    return out;
}

void ScriptedUi::clear()
{
    boxes.clear();
    answers.clear();
    beeps.clear();
    restoreCalls = bringToFrontCalls = flashCalls = minimizeCalls = 0;
    modalShown.clear();
    modalResults.clear();
    helpContexts.clear();
}
