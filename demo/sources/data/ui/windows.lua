-- Shared by the scenes whose windows fade in and out through their "show" and "hide" animations.

-- Shows or hides the window at `layer`, playing an animation only when that changes what it shows.
-- `shown` holds what each window of the scene shows now; a window it does not name is hidden, as the
-- scenes start their windows.
function show_window(shown, layer, visible)
    if (shown[layer] or false) == visible then return end
    shown[layer] = visible
    if visible then
        scene:play_animation_on_layer("show", layer)
    else
        scene:play_animation_on_layer("hide", layer)
    end
end
