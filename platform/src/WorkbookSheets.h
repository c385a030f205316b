// What both workbook readers keep of the sheets: each sheet's name and where its cells are (Sheet
// has a Name), which one is active, and the checks on both.
#pragma once

#include "platform/Worksheet.h"

#include <string>
#include <vector>

template <class Sheet> class WorkbookSheets : public IWorkbook {
public:
    std::vector<std::string> SheetNames() const override
    {
        std::vector<std::string> names;
        for (const Sheet& sheet : m_sheets)
            names.push_back(sheet.Name);
        return names;
    }
    int ActiveSheet() const override { return m_active; }

protected:
    // The sheet of that index; EWorksheetError when there is none.
    const Sheet& sheetAt(int index) const
    {
        if (index < 0 || index >= int(m_sheets.size()))
            throw EWorksheetError("No sheet " + std::to_string(index));
        return m_sheets[std::size_t(index)];
    }
    // Once the sheets are read: a workbook needs one, and an active tab that is none is the first.
    void setActiveTab(int tab)
    {
        if (m_sheets.empty())
            throw EWorksheetDamaged("the workbook has no sheets");
        m_active = tab >= 0 && tab < int(m_sheets.size()) ? tab : 0;
    }

    std::vector<Sheet> m_sheets;

private:
    int m_active = 0;
};
