#include "help/output/capture_follow.h"

bool CaptureFollow::tick(const std::optional<QString>& text, bool toolRunning) {
    if (m_settled) return false;
    bool changed = false;
    if (text) {
        // The first read always shows, even when it is as long as the start text.
        if (m_lastLength && *m_lastLength == text->size()) {
            ++m_unchanged;
        } else {
            m_unchanged = 0;
            m_lastLength = text->size();
            changed = m_shown != *text;
            m_shown = *text;
        }
    } else {
        // A log that cannot be read (not made yet, held by the tool) changes nothing.
        return false;
    }
    if (m_unchanged >= kSettleTicks && !toolRunning) m_settled = true;
    return changed;
}
