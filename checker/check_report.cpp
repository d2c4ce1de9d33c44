/*
 * Turns a finished station check into an exit status, a text for a person and a JSON document. The
 * checks append findings through Add, and Count tallies them by grade for the exit status and for
 * both report forms. The text report goes section by section and picks out the findings that name
 * each section, while the JSON form keeps them in one list. Both forms have passwords masked as
 * their last step, so findings and facts are stored unmasked until then.
 */
#include "checker/check_report.h"

#include "core/address_kind.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// Goes out as the "schema" field of the JSON report, so a reader can tell which layout it has.
constexpr int SchemaVersion = 1;

// Every text of a JSON value with its passwords masked; the names are the report's own.
QJsonValue Masked(const QJsonValue& Value)
{
    // Only texts can hold a password. Arrays and objects are rebuilt item by item through
    // recursion, and numbers, booleans and null fall through to the last line unchanged.
    if (Value.isString())
        return WithPasswordsMasked(Value.toString());
    if (Value.isArray()) {
        QJsonArray masked;
        for (const QJsonValue& item : Value.toArray())
            masked.append(Masked(item));
        return masked;
    }
    if (Value.isObject()) {
        QJsonObject masked;
        const QJsonObject object = Value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            masked.insert(it.key(), Masked(it.value()));
        return masked;
    }
    return Value;
}

// Line and column are left out when the finding has no place, so a reader of the JSON must treat
// both as optional.
QJsonObject FindingAsJSON(const TFinding& Finding)
{
    QJsonObject object{
        {QStringLiteral("grade"), GradeName(Finding.Grade)},
        {QStringLiteral("document"), Finding.Document},
        {QStringLiteral("where"), Finding.Where},
        {QStringLiteral("problem"), Finding.Problem},
        {QStringLiteral("advice"), Finding.Advice},
    };
    if (Finding.Line > 0) {
        object.insert(QStringLiteral("line"), Finding.Line);
        object.insert(QStringLiteral("column"), Finding.Column);
    }
    return object;
}

// A section's own facts, one "name: value" line each, for the person's report.
void AppendFacts(QStringList& Lines, const QJsonObject& Section)
{
    // QJsonObject keeps its keys sorted, so the facts come out by name and not in the order they
    // were inserted.
    for (auto it = Section.begin(); it != Section.end(); ++it) {
        // Nested values have no one-line form; AppendListed prints the ones it knows.
        if (it.value().isArray() || it.value().isObject())
            continue;
        Lines.append(QStringLiteral("  %1: %2").arg(it.key(), it.value().toVariant().toString()));
    }
}

// What the listener gets, item by item: the entries in document order, the
// pictures, the schedule's days.
void AppendListed(QStringList& Lines, const QString& Name, const QJsonObject& Section, const QJsonArray& Pictures)
{
    if (Name == QLatin1String("configuration")) {
        for (const QJsonValue& value : Section.value(QStringLiteral("entries")).toArray()) {
            const QJsonObject entry = value.toObject();
            // An entry without a tile, such as a hidden one, yields an empty object here and so an
            // empty title, and the line then ends without quotes.
            const QString title = entry.value(QStringLiteral("tile")).toObject().value(QStringLiteral("title")).toString();
            // The position is filled in first and the three texts in a single arg call, so a "%1"
            // inside a title is not taken for a placeholder.
            Lines.append(QStringLiteral("  entry %1 <%2>: %3%4")
                             .arg(entry.value(QStringLiteral("position")).toInt())
                             .arg(entry.value(QStringLiteral("element")).toString(),
                                  entry.value(QStringLiteral("becomes")).toString(),
                                  title.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(title)));
        }
    } else if (Name == QLatin1String("pictures")) {
        for (const QJsonValue& value : Pictures) {
            const QJsonObject picture = value.toObject();
            // A picture that lacks the "decoded" flag counts as not decoded, so its width and
            // height are never printed as 0 x 0.
            const QString size = picture.value(QStringLiteral("decoded")).toBool()
                                     ? QStringLiteral("%1 x %2")
                                           .arg(picture.value(QStringLiteral("width")).toInt())
                                           .arg(picture.value(QStringLiteral("height")).toInt())
                                     : QStringLiteral("not shown");
            Lines.append(QStringLiteral("  %1: %2").arg(picture.value(QStringLiteral("address")).toString(), size));
        }
    } else if (Name == QLatin1String("stream")) {
        for (const QJsonValue& value : Section.value(QStringLiteral("followed")).toArray())
            Lines.append(QStringLiteral("  followed: %1").arg(value.toString()));
    } else if (Name == QLatin1String("schedule")) {
        for (const QJsonValue& value : Section.value(QStringLiteral("days")).toArray()) {
            const QJsonObject day = value.toObject();
            Lines.append(QStringLiteral("  day \"%1\": %2 shows")
                             .arg(day.value(QStringLiteral("name")).toString())
                             .arg(day.value(QStringLiteral("shows")).toInt()));
        }
    }
}

}  // namespace

void TCheckReport::Add(TGrade Grade, const QString& Document, const QString& Where, const QString& Problem,
                       const QString& Advice)
{
    // The two zeros are Line and Column and mean that no place is known, which FindingAsJSON and
    // ReportAsText test with Line > 0.
    TFinding finding{Grade, Document, Where, 0, 0, Problem, Advice};
    // The XML parser names the place of a document that does not parse.
    static const QRegularExpression place(QStringLiteral("line (\\d+), column (\\d+)"));
    const QRegularExpressionMatch match = place.match(Problem);
    if (match.hasMatch()) {
        finding.Line = match.captured(1).toInt();
        finding.Column = match.captured(2).toInt();
    }
    Findings.push_back(finding);
}

void AddRedirectWarning(TCheckReport& Report, const QString& Document, const QString& Asked, const QString& FinalURL,
                        int Redirects, const QString& Advice)
{
    // Callers can pass the count as it is, without testing for a redirect themselves.
    if (Redirects <= 0)
        return;
    Report.Add(TGrade::Warning, Document, Asked,
               QStringLiteral("Reached through %1 to %2: every listener's player takes the detour on every request.")
                   .arg(Redirects == 1 ? QStringLiteral("a redirect") : QStringLiteral("%1 redirects").arg(Redirects),
                        FinalURL),
               Advice);
}

int TCheckReport::Count(TGrade Grade) const
{
    return int(std::count_if(Findings.begin(), Findings.end(),
                             [Grade](const TFinding& Finding) { return Finding.Grade == Grade; }));
}

// The gravest outcome is tested first: two errors and five warnings give 2, and an unread station
// gives 3 whatever the findings are.
int ExitStatusOf(const TCheckReport& Report)
{
    if (!Report.StationRead)
        return 3;
    if (Report.Count(TGrade::Error) > 0)
        return 2;
    if (Report.Count(TGrade::Warning) > 0)
        return 1;
    return 0;
}

QString GradeName(TGrade Grade)
{
    return Grade == TGrade::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

QString ReportAsText(const TCheckReport& Report)
{
    QStringList lines;
    lines.append(QStringLiteral("Station: %1").arg(Report.StationURL));

    // These names must equal the Document texts of the findings. A finding under another name
    // would be missing from the sections and show only in the closing counts.
    const std::pair<QString, QJsonObject> sections[] = {
        {QStringLiteral("configuration"), Report.Configuration}, {QStringLiteral("pictures"), QJsonObject()},
        {QStringLiteral("stream"), Report.Stream},               {QStringLiteral("now-playing"), Report.NowPlaying},
        {QStringLiteral("schedule"), Report.Schedule},           {QStringLiteral("update"), Report.Update},
    };
    for (const auto& [name, section] : sections) {
        lines.append(QString());
        lines.append(QStringLiteral("[%1]").arg(name));
        // The pictures are an array and not an object, so their section above is empty and
        // AppendFacts has nothing to print; the count is written here instead.
        if (name == QLatin1String("pictures"))
            lines.append(QStringLiteral("  checked: %1").arg(Report.Pictures.size()));
        AppendFacts(lines, section);
        AppendListed(lines, name, section, Report.Pictures);
        for (const TFinding& finding : Report.Findings) {
            if (finding.Document != name)
                continue;
            QString where = finding.Where;
            if (finding.Line > 0)
                where += QStringLiteral(" (line %1, column %2)").arg(finding.Line).arg(finding.Column);
            lines.append(QStringLiteral("  %1: %2: %3").arg(GradeName(finding.Grade), where, finding.Problem));
            if (!finding.Advice.isEmpty())
                lines.append(QStringLiteral("    fix: %1").arg(finding.Advice));
        }
    }

    lines.append(QString());
    if (!Report.StationRead)
        lines.append(QStringLiteral("The station could not be read."));
    lines.append(QStringLiteral("%1 errors, %2 warnings")
                     .arg(Report.Count(TGrade::Error))
                     .arg(Report.Count(TGrade::Warning)));
    // Masking the joined text once covers the station address, the facts, the listed items and the
    // findings alike.
    return WithPasswordsMasked(lines.join(u'\n') + u'\n');
}

QByteArray ReportAsJSON(const TCheckReport& Report)
{
    QJsonArray findings;
    for (const TFinding& finding : Report.Findings)
        findings.append(FindingAsJSON(finding));
    // The counts and the exit status come from the same functions as in the text form, so the two
    // cannot disagree. The key here is "nowPlaying", while findings name that section
    // "now-playing".
    const QJsonObject root{
        {QStringLiteral("schema"), SchemaVersion},
        {QStringLiteral("station"), Report.StationURL},
        {QStringLiteral("stationRead"), Report.StationRead},
        {QStringLiteral("exitStatus"), ExitStatusOf(Report)},
        {QStringLiteral("errors"), Report.Count(TGrade::Error)},
        {QStringLiteral("warnings"), Report.Count(TGrade::Warning)},
        {QStringLiteral("configuration"), Report.Configuration},
        {QStringLiteral("pictures"), Report.Pictures},
        {QStringLiteral("stream"), Report.Stream},
        {QStringLiteral("nowPlaying"), Report.NowPlaying},
        {QStringLiteral("schedule"), Report.Schedule},
        {QStringLiteral("update"), Report.Update},
        {QStringLiteral("findings"), findings},
    };
    // Masking comes before serialising, so the JSON escaping is applied to the texts already
    // masked. Masked returns an object for an object, so toObject loses nothing.
    return QJsonDocument(Masked(root).toObject()).toJson(QJsonDocument::Indented);
}
