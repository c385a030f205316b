/*
 * Turns each DataLimits limit into a short English phrase for messages, with digits grouped in
 * threes and byte counts shown as whole mebibytes.
 */
#include "platform/DataLimits.h"

namespace DataLimits {

namespace {

// 1048576 -> "1,048,576"; messages are English whatever the locale.
std::string grouped(std::uint64_t value)
{
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

std::string mebibytes(std::uint64_t bytes)
{
    // Shifting by 20 divides by 1,048,576 and drops the remainder, so 1,572,864 bytes reads "1
    // MiB".
    return grouped(bytes >> 20) + " MiB";
}

} // namespace

std::string LimitText(TLimit limit)
{
    switch (limit) {
    case TLimit::TextSize:
        return mebibytes(Text) + " of text";
    case TLimit::RowCount:
        return grouped(Rows) + " rows";
    case TLimit::ColCount:
        return grouped(Cols) + " columns";
    case TLimit::FileSize:
        return mebibytes(File);
    case TLimit::PartSize:
        return mebibytes(PartUnpacked) + " unpacked";
    case TLimit::PackRatio:
        return grouped(PartRatio) + " times the packed size";
    case TLimit::Depth:
        return grouped(XmlDepth) + " nested elements";
    }
    // Reached only for a value outside the listed enumerators, which gets an empty string.
    return {};
}

} // namespace DataLimits
