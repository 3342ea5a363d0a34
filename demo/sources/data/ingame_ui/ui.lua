-- The in-game panel's share of the variable protocol: the diary and map buttons ask the game logic
-- to open or close them, and the button at the right serves hints or, while a mini game may be
-- skipped, skips ("_change_hint_button_mode").

local hint_parent = "right_part_parent/hint_skip_button_parent/hint_button_parent"
local skip_parent = "right_part_parent/hint_skip_button_parent/skip_button_parent"

-- What each part shows now, as ui.xml starts it.
local shown = {[hint_parent] = true, [skip_parent] = false}

local function show(layer, visible)
    show_window(shown, layer, visible)
end

function init()
end

function update()
    local skipping = scene:get_var("_change_hint_button_mode") == "skip"
    show(hint_parent, not skipping)
    show(skip_parent, skipping)
    if scene:is_clicked_on_layer("left_part_parent/diary_ui_parent/book_selection") then
        scene:set_var("_ui_open_diary", "1")
    end
    if scene:is_clicked_on_layer("left_part_parent/map_button") then scene:set_var("_click_on_map", "1") end
end
