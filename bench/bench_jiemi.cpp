// Times Utile::jiemi on a 1 MiB scrambled listing against the floor of base64 decoding
// plus JSON parsing of the same plain text. The listing holds Uyghur text both ways the
// plain text can carry it: as JSON escapes (what the service sends) and as raw bytes in
// the descriptions, which take the slower one-character-per-byte path.
#include "core/ServiceProfile.h"
#include "net/UtileJiemi.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tamrix;

namespace {

// Bench-only values; nothing here is a service key.
const QString kKey = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0");

QByteArray escapeNonAscii(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    }
    return out;
}

// A page of title records as the listing endpoints send them, grown to about 1 MiB.
QByteArray plainListing(qsizetype targetSize)
{
    const QStringList names = {
        QStringLiteral("\u0626\u0627\u064a\u062f\u0627\u06ad \u0643\u06d0\u0686\u0649\u0633\u0649"),
        QStringLiteral("\u064a\u0627\u0634\u0644\u0649\u0642 \u0645\u06d5\u06be\u0649\u0644\u0649\u0633\u0649"),
        QStringLiteral("\u0642\u0627\u0631\u0627 \u062a\u0627\u063a\u062f\u0649\u0643\u0649 \u0633\u0649\u0631"),
        QStringLiteral("\u0628\u0627\u06be\u0627\u0631 \u0634\u0627\u0645\u0627\u0644\u0649"),
    };
    QByteArray out = R"({"current_page":1,"last_page":40,"per_page":20,"total":800,"data":[)";
    for (int i = 0; out.size() < targetSize; ++i) {
        if (i)
            out += ',';
        out += R"({"id":)" + QByteArray::number(100000 + i) + R"(,"name":")" + escapeNonAscii(names[i % names.size()])
            + ' ' + QByteArray::number(i) + R"(","cover":"/uploads/cover/2024/)" + QByteArray::number(i)
            + R"(.jpg","score":)" + QByteArray::number(5.0 + (i % 50) / 10.0, 'f', 1) + R"(,"year":)"
            + QByteArray::number(1990 + i % 35) + R"(,"type":)" + QByteArray::number(i % 4 + 1)
            + R"(,"tags":[{"id":3,"name":")" + escapeNonAscii(names[(i + 1) % names.size()])
            + R"("},{"id":7,"name":"HD"}],"des":")" + escapeNonAscii(names[(i + 2) % names.size()]) + R"( \u2014 )"
            + escapeNonAscii(names[(i + 3) % names.size()]) + R"( )" + names[(i + 1) % names.size()].toUtf8()
            + R"(","is_vip":)" + (i % 3 ? "false" : "true") + R"(,"kisim_count":)" + QByteArray::number(i % 60) + '}';
    }
    out += "]}";
    return out;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double elapsedMs(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

} // namespace

int main()
{
    ServiceProfile profile;
    profile.scrambleKey = kKey;
    profile.emptySentinels = {QStringLiteral("AAAA"), QStringLiteral("AAAAAAAA")};
    ServiceProfile::setCurrent(profile);

    const QByteArray plain = plainListing(1024 * 1024);
    QByteArray scrambled = plain;
    for (qsizetype i = 0; i < scrambled.size(); ++i)
        scrambled[i] = char(scrambled[i] ^ char(kKey.at(i % 32).unicode()));
    const QByteArray base64 = scrambled.toBase64();
    const QString payload = QString::fromLatin1(base64);

    // Every byte of the plain text stands for one character: that is the text both sides parse.
    const QByteArray plainUtf8 = QString::fromLatin1(plain).toUtf8();
    // Same result both ways, or the timing means nothing.
    if (Utile::jiemi(payload) != QJsonDocument::fromJson(plainUtf8).object()) {
        std::fprintf(stderr, "bench: descrambled object differs from the plain one\n");
        return 1;
    }

    // Runs alternate, and so does which side goes first, so that clock and cache drift
    // and the warmth left by the side before hit both sides alike.
    constexpr int runs = 31;
    qsizetype sink = 0;
    std::vector<double> floorTimes;
    std::vector<double> oursTimes;
    const auto floorRun = [&] {
        floorTimes.push_back(elapsedMs([&] {
            const QByteArray bytes = QByteArray::fromBase64(base64);
            sink += bytes.size();
            sink += QJsonDocument::fromJson(plainUtf8).object().size();
        }));
    };
    const auto oursRun = [&] { oursTimes.push_back(elapsedMs([&] { sink += Utile::jiemi(payload).size(); })); };
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            floorRun();
            oursRun();
        } else {
            oursRun();
            floorRun();
        }
    }
    const double floorMs = median(floorTimes);
    const double oursMs = median(oursTimes);

    std::printf("payload: %lld bytes plain (%lld of them above 0x7f), %lld bytes base64\n",
                static_cast<long long>(plain.size()),
                static_cast<long long>(std::count_if(plain.begin(), plain.end(), [](char c) { return c & 0x80; })),
                static_cast<long long>(base64.size()));
    std::printf("floor (fromBase64 + fromJson): %.3f ms\n", floorMs);
    std::printf("Utile::jiemi:                  %.3f ms (checksum %lld)\n", oursMs, static_cast<long long>(sink));
    std::printf("bench: jiemi_ratio=%.2f\n", oursMs / floorMs);
    return 0;
}
