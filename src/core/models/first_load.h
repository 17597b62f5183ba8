#pragma once

// The bookkeeping of a list that a state holder loads once per run: it is asked before its
// first load, and again only after a load that failed (when the reader comes back to its page,
// or when the service answers again after a failure). Never while a load runs.
class FirstLoad
{
public:
    // Before the first load.
    bool notStarted() const { return !m_started; }
    // The last load failed and none runs now.
    bool failedAndIdle() const { return m_started && m_failed && !m_running; }

    void started()
    {
        m_started = true;
        m_running = true;
    }
    void ended(bool succeeded)
    {
        m_running = false;
        m_failed = !succeeded;
    }

private:
    bool m_started = false;
    bool m_running = false;
    bool m_failed = false;
};
