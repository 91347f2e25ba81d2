#pragma once

// Codes under which view controllers serve the main window's commands. A controller registers
// the codes it serves; the main window binds its actions to them by code.
namespace OvCommandCode {
enum : int
{
    New = 1,
    Edit = 2,
    Delete = 3,
    NewTask = 4,
    MoveUp = 5,
    MoveDown = 6,
    NewGroup = 7,
    AutoWidthGrid = 8,
    AutoWidthTree = 9,
    PreviewGrid = 10,
    PreviewTree = 11,
    FollowSort = 12,
    PriorityUp = 14,
    PriorityDown = 15,
    ChangeStatus = 16,
    RollUpRecurrence = 17,
    ExpandAll = 18,
    CollapseAll = 19,
    AlwaysExpand = 20,
    Footer = 25,
    GroupFooters = 26,
    BestFit = 27,
    Print = 31,
    PrintPreview = 32,
    Refresh = 44,
    Duplicate = 45,
    ExportToExcel = 210,
    ExportToHTML = 211
};
} // namespace OvCommandCode
