-- The diary shows while the game holds it open.

function init()
end

function ON_OPEN()
    scene:play_animation_on_layer("show", "book")
end

function ON_CLOSE()
    scene:play_animation_on_layer("hide", "book")
end

function update()
    if scene:is_clicked_on_layer("book/close") then scene:set_var("_diary_close-diary", "1") end
end
