#include "bench/ResultTable.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QThread>

#include <cstdio>

namespace {

constexpr int kRatioSize = 1000;
constexpr int kGrowthBase = 100;

QString timeText(double micros)
{
    if (micros >= 10000.0)
        return QStringLiteral("%1 ms").arg(micros / 1000.0, 0, 'f', 1);
    if (micros >= 1000.0)
        return QStringLiteral("%1 ms").arg(micros / 1000.0, 0, 'f', 2);
    return QStringLiteral("%1 us").arg(micros, 0, 'f', micros >= 100.0 ? 0 : 1);
}

QJsonValue optionalNumber(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

ResultTable::ResultTable(const WorkloadCatalogue& catalogue, const MedianCollector& measurements)
{
    for (const Workload& workload : catalogue.workloads()) {
        std::vector<std::optional<int>> sizes;
        for (int size : workload.sizes)
            sizes.emplace_back(size);
        if (sizes.empty())
            sizes.emplace_back(std::nullopt);
        std::optional<double> baseMicros;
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
            row.error = measured->error;
            if (workload.hasFloor) {
                const MedianCollector::Measurement* floor =
                    measurements.find(workload.floorBenchmark(), argumentOf(n));
                if (floor && floor->error.empty()) {
                    row.floorMicros = floor->cpuMicros;
                    if (floor->cpuMicros > 0.0)
                        row.ratio = row.micros / floor->cpuMicros;
                }
            }
            if (n && *n == kGrowthBase)
                baseMicros = row.micros;
            if (n && *n == kRatioSize && baseMicros && *baseMicros > 0.0)
                row.growth = row.micros / *baseMicros;
            evaluate(row);
            m_rows.push_back(row);
        }
    }
}

std::string ResultTable::argumentOf(const std::optional<int>& n)
{
    return n ? std::to_string(*n) : std::string();
}

void ResultTable::evaluate(Row& row) const
{
    if (!row.error.empty()) {
        row.missed.push_back("error: " + row.error);
        return;
    }
    const bool ratioApplies = !row.n || *row.n == kRatioSize;
    if (ratioApplies && row.ratio && *row.ratio > kMaxRatio)
        row.missed.push_back("ratio > 1.5");
    if (row.growth && *row.growth > kMaxGrowth)
        row.missed.push_back("N=1000 > 12 x N=100");
    if (row.budgetMicros > 0.0 && row.micros > row.budgetMicros)
        row.missed.push_back("over " + timeText(row.budgetMicros).toStdString());
}

void ResultTable::print() const
{
    std::printf("\n%-30s %6s %11s %11s %7s %8s  %s\n", "workload", "N", "time", "floor", "ratio", "x N=100",
                "targets");
    for (const Row& row : m_rows) {
        const QString n = row.n ? QString::number(*row.n) : QStringLiteral("-");
        const QString floor = row.floorMicros ? timeText(*row.floorMicros) : QStringLiteral("-");
        const QString ratio = row.ratio ? QString::number(*row.ratio, 'f', 2) : QStringLiteral("-");
        const QString growth = row.growth ? QString::number(*row.growth, 'f', 1) : QStringLiteral("-");
        std::string verdict = row.missed.empty() ? std::string("met") : std::string("MISSED:");
        for (const std::string& missed : row.missed)
            verdict += " " + missed + ";";
        std::printf("%-30s %6s %11s %11s %7s %8s  %s\n", row.workload.c_str(), qPrintable(n),
                    qPrintable(timeText(row.micros)), qPrintable(floor), qPrintable(ratio), qPrintable(growth),
                    verdict.c_str());
    }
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
            {"growth_from_n100", optionalNumber(row.growth)},
            {"budget_us", row.budgetMicros > 0.0 ? QJsonValue(row.budgetMicros) : QJsonValue(QJsonValue::Null)},
            {"targets_missed", missed},
        });
    }
    const QJsonObject document{
        {"date", QDateTime::currentDateTime().toString(Qt::ISODate)},
        {"host", QSysInfo::machineHostName()},
        {"cpus", QThread::idealThreadCount()},
        {"statistic", QStringLiteral("median of the repetitions, microseconds per iteration")},
        {"targets", QJsonObject{{"max_ratio_at_n1000", kMaxRatio}, {"max_growth_n100_to_n1000", kMaxGrowth}}},
        {"rows", rows},
    };
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(QJsonDocument(document).toJson()) >= 0;
}
