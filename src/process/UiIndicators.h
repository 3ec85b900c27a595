#pragma once

namespace corvellan {

/// The tray icon's image for the state of the program. The values are the images' places in the
/// desktop's icon list, which the main window still counts by.
enum class TrayIcon
{
    Idle = 0,
    Running = 1,
    Warning = 2,
    Error = 3
};

/// The glyph of the main window's scheduler-state pane; the values are its places in the glyph list.
enum class SchedulerGlyph
{
    Inactive = 14,
    Active = 17
};

/// The main window's status panes the engine writes to, numbered as the window numbers them.
enum class StatusPane
{
    /// What the program is doing as a whole: the next scheduled copy, the running copy, a pending power-off.
    Activity = 1,
    /// The step of the running copy.
    Step = 2
};

/// The message lines of the progress window, numbered as the window numbers them.
enum class ProgressLine
{
    /// The step of the running copy or transfer.
    Step = 1,
    /// How far the step is, such as the volumes transferred.
    Count = 2,
    /// The caption of the overall bar.
    Overall = 3,
    /// The file being transferred.
    File = 4
};

} // namespace corvellan
