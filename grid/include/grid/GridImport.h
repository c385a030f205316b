// The grid's import settings: the CSV delimiter setting and the one the last load used, the
// fixed-cells and tilde flags. The loads themselves are the grid's (TCellGridImport.cpp).
#pragma once

namespace grid {

class GridImport {
public:
    // 0: detect on every load.
    char Delimiter() const noexcept { return m_delimiter; }
    void SetDelimiter(char value) noexcept { m_delimiter = value; }
    // The delimiter the last load split by (0 before any load, or when none was found).
    char DetectedDelimiter() const noexcept { return m_detected; }
    // The delimiter a load of a text whose first lines are given splits by, kept as detected.
    template <typename Detect> char DelimiterFor(Detect detect)
    {
        m_detected = m_delimiter ? m_delimiter : detect();
        return m_detected;
    }

    // Data starts at (0, 0) rather than after the fixed cells.
    bool FixedCells() const noexcept { return m_fixedCells; }
    void SetFixedCells(bool value) noexcept { m_fixedCells = value; }
    bool TildeBreaks() const noexcept { return m_tildeBreaks; }
    void SetTildeBreaks(bool value) noexcept { m_tildeBreaks = value; }

private:
    char m_delimiter = 0;
    char m_detected = 0;
    bool m_fixedCells = false;
    bool m_tildeBreaks = false;
};

} // namespace grid
