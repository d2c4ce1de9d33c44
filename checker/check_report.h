#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <vector>

// What a station check found, in the order the player works: the
// configuration, the pictures, the stream, the now-playing document, the
// schedule and the update document.

enum class TGrade {
    // The listener gets less than the operator wrote.
    Error,
    // Allowed, but probably not what the operator meant.
    Warning,
};

struct TFinding {
    TGrade Grade = TGrade::Error;
    // "configuration", "pictures", "stream", "now-playing", "schedule" or "update".
    QString Document;
    // Where: an address, or an element path such as "INFO[3]/Size".
    QString Where;
    // The parser's line and column, when it gives them (0 otherwise).
    int Line = 0;
    int Column = 0;
    // What the listener gets, and what to change.
    QString Problem;
    QString Advice;
};

struct TCheckReport {
    QString StationURL;
    // False when the station could not be read at all: no configuration.
    bool StationRead = false;
    // One object per section, in the order above; each holds what the player
    // would make of that document (see the README for the schema).
    QJsonObject Configuration;
    QJsonArray Pictures;
    QJsonObject Stream;
    QJsonObject NowPlaying;
    QJsonObject Schedule;
    QJsonObject Update;
    std::vector<TFinding> Findings;

    void Add(TGrade Grade, const QString& Document, const QString& Where, const QString& Problem,
             const QString& Advice);
    int Count(TGrade Grade) const;
};

// A warning that the document or picture at Asked was reached through
// Redirects redirects, naming FinalURL where they ended: every listener's
// player pays for the detour on every request. Nothing when Redirects is 0.
void AddRedirectWarning(TCheckReport& Report, const QString& Document, const QString& Asked, const QString& FinalURL,
                        int Redirects,
                        const QString& Advice = QStringLiteral("Give the address it ends at, or serve it here."));

// 0 nothing to report, 1 warnings only, 2 any error, 3 the station could not be read.
int ExitStatusOf(const TCheckReport& Report);

// The report for a person: a line per finding under its section, and a summary.
// Both forms show every address as the player's log does: a password in it
// (a stream's listener password above all) as "***".
QString ReportAsText(const TCheckReport& Report);
// The report as one JSON document (schema version 1, see the README).
QByteArray ReportAsJSON(const TCheckReport& Report);

QString GradeName(TGrade Grade);
