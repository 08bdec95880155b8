import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { CompanyVideo } from './CompanyVideo';

describe('company video', () => {
  it.each([
    ['the close button', () => userEvent.click(screen.getByRole('button', { name: 'Close video' }))],
    ['Escape', () => userEvent.keyboard('{Escape}')],
    ['a press outside the player', () => fireEvent.mouseDown(screen.getByRole('dialog').parentElement as HTMLElement)],
  ])('opens the embedded player and closes on %s', async (_name, close) => {
    render(<CompanyVideo url="https://www.youtube.com/shorts/abcDEF_12-3" name="Acme" />);
    await userEvent.click(screen.getByRole('button', { name: 'Watch Acme company video' }));
    const dialog = screen.getByRole('dialog', { name: 'Acme company video' });
    expect(dialog).toHaveClass('detail-video-portrait');
    expect(dialog.querySelector('iframe')?.getAttribute('src')).toBe(
      'https://www.youtube.com/embed/abcDEF_12-3?autoplay=1&rel=0',
    );
    await close();
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });

  it('shows nothing for an address that is not a video of the platform', () => {
    const { container } = render(<CompanyVideo url="https://example.com/watch?v=abcDEF_12-3" name="Acme" />);
    expect(container).toBeEmptyDOMElement();
  });
});
