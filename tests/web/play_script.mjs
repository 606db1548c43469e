// The desktop's recorded play, as the browser tests replay it: one line an event, "touch FRAME
// PHASE FINGER X Y" or "milestone FRAME NAME PICTURE".
import fs from 'node:fs';

export function readPlayScript(file) {
  const events = [];
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const words = line.trim().split(/\s+/);
    if (words[0] === 'touch')
      events.push({ kind: 'touch', frame: +words[1], phase: words[2], finger: +words[3], x: +words[4], y: +words[5] });
    else if (words[0] === 'milestone')
      events.push({ kind: 'milestone', frame: +words[1], name: words[2], picture: words[3] });
  }
  return events;
}
