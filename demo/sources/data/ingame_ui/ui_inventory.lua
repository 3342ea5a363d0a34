-- The give-item pop-up fades in when the bar opens it and out when it closes; a click on it asks the
-- bar to let the item fly to its slot.

function init()
end

function ON_OPEN_GIVE_ITEM_POPUP()
    scene:play_animation_on_layer("fade_in", "give_item_pop_up")
end

function ON_CLOSE_GIVE_ITEM_POPUP()
    scene:play_animation_on_layer("fade_out", "give_item_pop_up")
end

function update()
    if scene:get_var("_is_give_item_popup_window_show") ~= "" and
        scene:is_clicked_on_layer("give_item_pop_up/window/background") then
        scene:set_var("_is_give_item_popup_window_close", "1")
    end
end
