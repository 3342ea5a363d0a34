-- The give-item pop-up fades in when the bar opens it and out when it closes. A click lets the item
-- fly to its slot: on the pop-up, or anywhere once it has been up for a moment (the bar hides its
-- whole scene while the pop-up is up, so a click on nothing must do).

-- Every layer of the pop-up.
local pop_up = {
    "give_item_pop_up",
    "give_item_pop_up/window",
    "give_item_pop_up/window/background",
    "give_item_pop_up/window/background/you_got_label",
    "give_item_pop_up/window/background/item_place",
}

-- The scene time at which the pop-up opened, or nil while it is closed.
local opened_at = nil

function init()
end

function ON_OPEN_GIVE_ITEM_POPUP()
    scene:play_animation_on_layer("fade_in", "give_item_pop_up")
end

function ON_CLOSE_GIVE_ITEM_POPUP()
    scene:play_animation_on_layer("fade_out", "give_item_pop_up")
end

local function clicked()
    for _, layer in ipairs(pop_up) do
        if scene:is_clicked_on_layer(layer) then return true end
    end
    -- Not the click that brought the item.
    return scene:get_scene_time() - opened_at > 0.3 and scene:is_key_pressed_once("MOUSE1")
end

function update()
    if scene:get_var("_is_give_item_popup_window_show") == "" then
        opened_at = nil
        return
    end
    opened_at = opened_at or scene:get_scene_time()
    if clicked() then scene:set_var("_is_give_item_popup_window_close", "1") end
end
