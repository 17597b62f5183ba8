#pragma once

#include <QObject>

#include <optional>

// Whether the platform asks for dark colours. Qt 6.4 has no colour-scheme query, so this
// reads the apps-use-light-theme setting on Windows and the lightness of the platform
// palette's window colour elsewhere, and tells when it changes while the program runs.
class PlatformBrightness : public QObject
{
    Q_OBJECT
public:
    explicit PlatformBrightness(QObject *parent = nullptr);

    bool isDark() const { return m_dark; }
    // Replaces what the platform says (the tour and tests); nullopt goes back to the platform.
    void setOverride(std::optional<bool> dark);

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool query() const;
    void refresh();

    std::optional<bool> m_override;
    bool m_dark = false;
};
