// Loaded on demand by SuccessAnimation: lottie-web's SVG-only player with the animation document.
import lottie from 'lottie-web/build/player/lottie_light';
import { successCheck } from './successCheck';

/** Plays the animation once inside `container`; returns the clean-up. */
export function play(container: HTMLElement, onComplete: () => void): () => void {
  const animation = lottie.loadAnimation({
    container,
    renderer: 'svg',
    loop: false,
    autoplay: true,
    animationData: successCheck,
  });
  animation.addEventListener('complete', onComplete);
  return () => animation.destroy();
}
