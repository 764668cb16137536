/*
 * Turns the collected medians into one row per workload and N, in catalogue and size order, then
 * prints the rows or writes them as JSON. For each row it looks up the workload's median, pairs it
 * with the floor's median under the same argument to form a ratio, and divides by an earlier
 * size's time for growth. evaluate then lists the targets the row misses. Sizes without a
 * measurement give no row.
 */
#include "bench/ResultTable.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QThread>

#include <cstdio>
#include <map>

namespace {

// The ratio target is checked only at this N, and for workloads run without N.
constexpr int kRatioSize = 1000;

// Example: 1000 finds {100, 1000, 12.0} and 5000 finds {1000, 5000, 5.5}; 100 or 2000 finds
// nothing, so those sizes get no growth.
const ResultTable::GrowthStep* growthStepTo(int n)
{
    for (const ResultTable::GrowthStep& step : ResultTable::kGrowthSteps) {
        if (step.to == n)
            return &step;
    }
    return nullptr;
}

QString timeText(double micros)
{
    if (micros >= 10000.0)
        return QStringLiteral("%1 ms").arg(micros / 1000.0, 0, 'f', 1);
    if (micros >= 1000.0)
        return QStringLiteral("%1 ms").arg(micros / 1000.0, 0, 'f', 2);
    return QStringLiteral("%1 us").arg(micros, 0, 'f', micros >= 100.0 ? 0 : 1);
}

// The 1, 5 and 15 minute load averages of the machine when the table is written (empty where /proc is absent):
// a ratio measured on a busy machine says less than one measured on a quiet one.
QJsonArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    QJsonArray averages;
    if (!file.open(QIODevice::ReadOnly))
        return averages;
    // Only the first line is read, at most 256 bytes. A field that does not parse becomes 0.
    const QList<QByteArray> fields = file.readLine(256).split(' ');
    for (int i = 0; i < 3 && i < fields.size(); ++i)
        averages.append(fields.at(i).toDouble());
    return averages;
}

// An absent value is written as JSON null, so every row object carries the same keys.
QJsonValue optionalNumber(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

// A sizeless workload is looked up once, under an empty argument. The growth of an N needs the
// step's earlier size to come before it in the workload's sizes, because microsBySize holds only
// the sizes already handled. Example: 100 us at N = 100, then 1100 us at N = 1000, gives growth
// 11.0 from 100.
ResultTable::ResultTable(const WorkloadCatalogue& catalogue, const MedianCollector& measurements, QString commit)
    : m_commit(std::move(commit))
{
    for (const Workload& workload : catalogue.workloads()) {
        std::vector<std::optional<int>> sizes;
        for (int size : workload.sizes)
            sizes.emplace_back(size);
        if (sizes.empty())
            sizes.emplace_back(std::nullopt);
        std::map<int, double> microsBySize;
        for (const std::optional<int>& n : sizes) {
            const MedianCollector::Measurement* measured = measurements.find(workload.name, argumentOf(n));
            if (!measured)
                continue;
            Row row;
            row.workload = workload.name;
            row.note = workload.note;
            row.n = n;
            row.micros = measured->cpuMicros;
            row.realMicros = measured->realMicros;
            row.budgetMicros = workload.budgetMicros;
            row.budgetOnWallClock = workload.budgetOnWallClock;
            row.error = measured->error;
            if (workload.hasFloor) {
                const MedianCollector::Measurement* floor =
                    measurements.find(workload.floorBenchmark(), argumentOf(n));
                // A floor that reported an error leaves floorMicros and ratio unset, and a zero
                // floor leaves only the ratio unset.
                if (floor && floor->error.empty()) {
                    row.floorMicros = floor->cpuMicros;
                    if (floor->cpuMicros > 0.0)
                        row.ratio = row.micros / floor->cpuMicros;
                }
            }
            if (n) {
                microsBySize[*n] = row.micros;
                const GrowthStep* step = growthStepTo(*n);
                const auto from = step ? microsBySize.find(step->from) : microsBySize.end();
                // from differs from end only when a step was found, so step is never null where it
                // is dereferenced.
                if (from != microsBySize.end() && from->second > 0.0) {
                    row.growth = row.micros / from->second;
                    row.growthFrom = step->from;
                }
            }
            evaluate(row);
            m_rows.push_back(row);
        }
    }
}

std::string ResultTable::argumentOf(const std::optional<int>& n)
{
    return n ? std::to_string(*n) : std::string();
}

// A row with an error lists only that error and is checked against no target.
void ResultTable::evaluate(Row& row) const
{
    if (!row.error.empty()) {
        row.missed.push_back("error: " + row.error);
        return;
    }
    const bool ratioApplies = !row.n || *row.n == kRatioSize;
    // Example: a ratio of 1.4 at N = 1000 adds "ratio > 1.3"; the same ratio at N = 100 adds
    // nothing.
    if (ratioApplies && row.ratio && *row.ratio > kMaxRatio)
        row.missed.push_back(QStringLiteral("ratio > %1").arg(kMaxRatio).toStdString());
    const GrowthStep* step = row.n ? growthStepTo(*row.n) : nullptr;
    // Example message: "N=1000 > 12 x N=100".
    if (step && row.growth && *row.growth > step->maxGrowth)
        row.missed.push_back(
            QStringLiteral("N=%1 > %2 x N=%3").arg(step->to).arg(step->maxGrowth).arg(step->from).toStdString());
    // The budget is held against wall-clock time only when the workload asks for it; a budget of 0
    // means none. Example: 60 us against a 50 us budget adds "over 50.0 us".
    const double budgeted = row.budgetOnWallClock ? row.realMicros : row.micros;
    if (row.budgetMicros > 0.0 && budgeted > row.budgetMicros)
        row.missed.push_back("over " + timeText(row.budgetMicros).toStdString()
                             + (row.budgetOnWallClock ? " (wall clock)" : ""));
}

void ResultTable::print() const
{
    std::printf("\n%-30s %6s %11s %11s %7s %12s  %s\n", "workload", "N", "time", "floor", "ratio", "growth",
                "targets");
    for (const Row& row : m_rows) {
        const QString n = row.n ? QString::number(*row.n) : QStringLiteral("-");
        const QString floor = row.floorMicros ? timeText(*row.floorMicros) : QStringLiteral("-");
        const QString ratio = row.ratio ? QString::number(*row.ratio, 'f', 2) : QStringLiteral("-");
        const QString growth = row.growth && row.growthFrom
                                   ? QStringLiteral("%1 x N=%2").arg(*row.growth, 0, 'f', 1).arg(*row.growthFrom)
                                   : QStringLiteral("-");
        // Example: "MISSED: ratio > 1.3; over 50.0 us;"; a row with nothing missed shows "met".
        std::string verdict = row.missed.empty() ? std::string("met") : std::string("MISSED:");
        for (const std::string& missed : row.missed)
            verdict += " " + missed + ";";
        std::printf("%-30s %6s %11s %11s %7s %12s  %s\n", row.workload.c_str(), qPrintable(n),
                    qPrintable(timeText(row.micros)), qPrintable(floor), qPrintable(ratio), qPrintable(growth),
                    verdict.c_str());
    }
    // The time column is always CPU time, even for rows budgeted on the wall clock.
    std::printf("times: CPU time per iteration, median of the repetitions\n");
}

bool ResultTable::writeJson(const QString& path) const
{
    QJsonArray rows;
    for (const Row& row : m_rows) {
        QJsonArray missed;
        for (const std::string& target : row.missed)
            missed.append(QString::fromStdString(target));
        rows.append(QJsonObject{
            {"workload", QString::fromStdString(row.workload)},
            {"measures", QString::fromStdString(row.note)},
            {"n", row.n ? QJsonValue(*row.n) : QJsonValue(QJsonValue::Null)},
            {"cpu_us", row.micros},
            {"real_us", row.realMicros},
            {"floor_cpu_us", optionalNumber(row.floorMicros)},
            {"ratio", optionalNumber(row.ratio)},
            {"growth", optionalNumber(row.growth)},
            {"growth_from_n", row.growthFrom ? QJsonValue(*row.growthFrom) : QJsonValue(QJsonValue::Null)},
            {"budget_us", row.budgetMicros > 0.0 ? QJsonValue(row.budgetMicros) : QJsonValue(QJsonValue::Null)},
            {"budget_clock", row.budgetMicros > 0.0 ? QJsonValue(row.budgetOnWallClock ? "wall" : "cpu")
                                                     : QJsonValue(QJsonValue::Null)},
            {"targets_missed", missed},
        });
    }
    // The growth keys read, for example, "max_growth_n100_to_n1000".
    QJsonObject targets{{"max_ratio_at_n1000", kMaxRatio}};
    for (const GrowthStep& step : kGrowthSteps)
        targets.insert(QStringLiteral("max_growth_n%1_to_n%2").arg(step.from).arg(step.to), step.maxGrowth);
    const QJsonObject document{
        {"date", QDateTime::currentDateTime().toString(Qt::ISODate)},
        {"host", QSysInfo::machineHostName()},
        {"cpus", QThread::idealThreadCount()},
        {"statistic", QStringLiteral("median of the repetitions, microseconds per iteration")},
        {"load_average", loadAverage()},
        {"commit", m_commit},
        {"targets", targets},
        {"rows", rows},
    };
    QFile file(path);
    // Truncate replaces an existing file instead of writing over its start.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // False also when write reports an error.
    return file.write(QJsonDocument(document).toJson()) >= 0;
}
