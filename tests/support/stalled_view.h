#pragma once
// A design view whose page display is stopped (as a busy or hung display process is): every
// question to the page goes unanswered until resume(), each after a short deadline.
#include "platform/design_bridge.h"
#include "platform/dhtml_edit.h"

#include <QWebEnginePage>
#include <csignal>
#include <gtest/gtest.h>

class StalledView {
  public:
    explicit StalledView(DHTMLEdit& view, int deadlineMs = 300)
        : m_view(view), m_pid(view.page()->renderProcessPid()), m_deadline(view.bridge()->timeoutMs()) {
        EXPECT_GT(m_pid, 0);
        if (m_pid <= 0) return;
        EXPECT_EQ(kill(pid_t(m_pid), SIGSTOP), 0);
        m_view.bridge()->setTimeoutMs(deadlineMs);
        m_stopped = true;
    }
    ~StalledView() { resume(); }
    StalledView(const StalledView&) = delete;
    StalledView& operator=(const StalledView&) = delete;
    void resume() {
        if (!m_stopped) return;
        m_stopped = false;
        kill(pid_t(m_pid), SIGCONT);
        m_view.bridge()->setTimeoutMs(m_deadline);
    }

  private:
    DHTMLEdit& m_view;
    qint64 m_pid;
    int m_deadline;
    bool m_stopped = false;
};
