#pragma once
// Following a tool's log file: the text shown, and when the output counts as settled. The log
// is read whole at each tick; only a change of its length since the last read counts.
#include <QString>

#include <optional>

class CaptureFollow {
  public:
    // Ticks without a change of length after which the output has settled.
    static constexpr int kSettleTicks = 9;

    explicit CaptureFollow(QString startText) : m_shown(std::move(startText)) {}

    // One tick: the log's text (nullopt when it could not be read) and whether the tool is
    // still running (a tool that runs keeps the output from settling). True when the shown
    // text changed.
    bool tick(const std::optional<QString>& text, bool toolRunning = false);

    const QString& shown() const { return m_shown; }
    bool settled() const { return m_settled; }
    int unchangedTicks() const { return m_unchanged; }

  private:
    QString m_shown;
    std::optional<qsizetype> m_lastLength; // none until the first successful read
    int m_unchanged = 0;
    bool m_settled = false;
};
