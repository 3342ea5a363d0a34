-- Makes the star blink every 0.9 seconds, counting the blinks in "_blinks".
function init()
  blinks = 0
  scene:create_timer('blink', 0.9)
end

function update()
  if scene:is_timer('blink') then
    blinks = blinks + 1
    scene:set_var('_blinks', tostring(blinks))
    scene:play_animation_on_layer('blink', 'star')
    scene:create_timer('blink', 0.9)
  end
end
