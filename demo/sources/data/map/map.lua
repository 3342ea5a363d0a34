-- The map shows while the game holds it open; a slot's number (from 1) in "_map_go_to_place" walks
-- to its place. A place's name under its picture gives way while the cursor is on the picture,
-- where the map shows its own title instead.

local slots = {"root_container/hall_slot/slot", "root_container/study_slot/slot"}

-- The names given way to, by slot.
local hidden = {}

function init()
end

function ON_OPEN()
    scene:play_animation_on_layer("show", "root_container")
end

function ON_CLOSE()
    scene:play_animation_on_layer("hide", "root_container")
end

function update()
    if scene:is_clicked_on_layer("root_container/close") then scene:set_var("_map_close_button_pressed", "1") end
    for number, slot in ipairs(slots) do
        local picture = slot .. "/opened_picture"
        if scene:is_clicked_on_layer(picture) then scene:set_var("_map_go_to_place", tostring(number)) end
        local over = scene:is_mouse_on_layer(picture)
        if over ~= (hidden[slot] or false) then
            hidden[slot] = over
            scene:play_animation_on_layer(over and "name_hide" or "name_show", slot .. "/place_name")
        end
    end
end
