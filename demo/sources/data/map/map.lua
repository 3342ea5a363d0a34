-- The map shows while the game holds it open; a slot's number (from 1) in "_map_go_to_place" walks
-- to its place.

local slots = {"root_container/hall_slot/slot/opened_picture", "root_container/study_slot/slot/opened_picture"}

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
        if scene:is_clicked_on_layer(slot) then scene:set_var("_map_go_to_place", tostring(number)) end
    end
end
