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

-- Every layer of the pop-up, for a click anywhere on it.
local pop_up = {
    "give_item_pop_up",
    "give_item_pop_up/window",
    "give_item_pop_up/window/background",
    "give_item_pop_up/window/background/you_got_label",
    "give_item_pop_up/window/background/item_place",
}

function update()
    if scene:get_var("_is_give_item_popup_window_show") == "" then return end
    for _, layer in ipairs(pop_up) do
        if scene:is_clicked_on_layer(layer) then scene:set_var("_is_give_item_popup_window_close", "1") end
    end
end
