#pragma once

#include <QString>

namespace corvellan {

/// One message of the program in the two languages it goes out in: `shown` in Spanish, as it is stored
/// and shown (the windows translate it like any other engine text), and `logged` in the log language,
/// for the run, FTP and mail logs and the notification mail. Data (names, paths, a server's reply) is the
/// same in both.
class ShownAndLogged
{
public:
    ShownAndLogged() = default;
    /// The message of a source marked with QT_TRANSLATE_NOOP in the log texts' context.
    explicit ShownAndLogged(const char* source);
    /// Data only: the same text in both forms.
    static ShownAndLogged data(const QString& text);

    const QString& shown() const { return m_shown; }
    const QString& logged() const { return m_logged; }
    bool isEmpty() const { return m_shown.isEmpty(); }

    /// Both forms with their lowest-numbered place marker replaced by `data`.
    ShownAndLogged arg(const QString& data) const;
    /// Both forms with their two lowest-numbered place markers replaced by `data` and by `text` in the
    /// matching form.
    ShownAndLogged arg(const QString& data, const ShownAndLogged& text) const;
    /// Both forms followed by `text` in the matching form.
    ShownAndLogged operator+(const ShownAndLogged& text) const;
    /// Both forms followed by `data`.
    ShownAndLogged operator+(const QString& data) const;
    /// `data` followed by both forms.
    friend ShownAndLogged operator+(const QString& data, const ShownAndLogged& text);

private:
    ShownAndLogged(QString shown, QString logged);

    QString m_shown;
    QString m_logged;
};

} // namespace corvellan
