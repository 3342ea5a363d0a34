-- The music box's mini game: the third turn of its key solves it. The game watches the variable that
-- levels.xml names for it. Solving it is the last task of the game, which ends with it.

local turns = 0

function init()
end

function update()
    if scene:is_clicked_on_layer("box/winder") then
        turns = turns + 1
        if turns >= 3 then scene:set_var("_music_box_solved", "1") end
    end
end

function ON_MINI_GAME_COMPLETE_music_box_game()
    scene:set_var("_game_is_over", "1")
end
